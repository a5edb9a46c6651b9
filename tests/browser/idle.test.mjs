// What the page costs while the reader waits: at a blocking key wait (the chooser) and in the
// article viewer, which polls the keyboard, the reader runs under 5% of the wall time and the
// page draws no picture while nothing changes; yet every step of the viewer's colour drift is
// shown.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Launch, Press, Serve, Settled, Sleep, WaitFor } from './harness.mjs';

const MeasureMs = 3000;
const MostBusy = 0.05;

let server, chromium, page;
before(async () => {
  server = await Serve();
  chromium = await Launch();
  page = await chromium.browser.newPage();
  await page.goto(server.url);
  await WaitFor(page, () => window.qdr && qdr.firstScene);
  await Settled(page, -1, 700);
  await page.click('#screen');
});
after(async () => {
  await chromium?.close();
  await server?.close();
});

async function Idle() {
  const figures = () => page.evaluate(() => ({ busy: qdr.busyMs, frames: qdr.frames.count, turns: qdr.turns, at: performance.now() }));
  const start = await figures();
  await Sleep(MeasureMs);
  const end = await figures();
  const seconds = (end.at - start.at) / 1000;
  return { busy: (end.busy - start.busy) / (end.at - start.at), frames: end.frames - start.frames,
    turns: (end.turns - start.turns) / seconds, perSecond: (end.frames - start.frames) / seconds };
}

test('at a blocking key wait', async (t) => {
  await Press(page, 'Space');  // the chooser
  const idle = await Idle();
  t.diagnostic(`busy ${(idle.busy * 100).toFixed(2)}% of ${MeasureMs} ms, ${idle.frames} pictures drawn, ` +
    `${idle.turns.toFixed(1)} turns a second`);
  assert.ok(idle.busy < MostBusy, `busy ${(idle.busy * 100).toFixed(2)}% of the time`);
  assert.equal(idle.frames, 0);
});

test('in the polling article viewer', async (t) => {
  for (const key of ['Enter', 'Enter', 'Enter']) await Press(page, key);  // menu, popup, article
  const idle = await Idle();
  t.diagnostic(`busy ${(idle.busy * 100).toFixed(2)}% of ${MeasureMs} ms, ${idle.frames} pictures drawn, ` +
    `${idle.turns.toFixed(1)} turns a second`);
  assert.ok(idle.busy < MostBusy, `busy ${(idle.busy * 100).toFixed(2)}% of the time`);
  assert.equal(idle.frames, 0);
});

test('the colour drift in the viewer shows each of its steps', async (t) => {
  // A step each two display frames: 20 ms of polls, then the wait for the retrace that sets
  // the colour. The page must neither skip frames nor hold the polls back.
  const StepsPerSecond = 70.086 / 2;
  await page.keyboard.press('F3');
  await Sleep(300);
  const drift = await Idle();
  await page.keyboard.press('F3');
  t.diagnostic(`${drift.perSecond.toFixed(1)} pictures a second, busy ${(drift.busy * 100).toFixed(2)}%`);
  assert.ok(drift.perSecond > 0.9 * StepsPerSecond, `${drift.perSecond.toFixed(1)} pictures a second`);
});
