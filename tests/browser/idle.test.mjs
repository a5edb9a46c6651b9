// What the page costs while the reader waits: at a blocking key wait (the chooser) and in the
// article viewer, which polls the keyboard, the reader runs under 5% of the wall time and the
// page draws no picture while nothing changes.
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
  const start = await page.evaluate(() => ({ busy: qdr.busyMs, frames: qdr.frames.count, at: performance.now() }));
  await Sleep(MeasureMs);
  const end = await page.evaluate(() => ({ busy: qdr.busyMs, frames: qdr.frames.count, at: performance.now() }));
  return { busy: (end.busy - start.busy) / (end.at - start.at), frames: end.frames - start.frames };
}

test('at a blocking key wait', async (t) => {
  await Press(page, 'Space');  // the chooser
  const idle = await Idle();
  t.diagnostic(`busy ${(idle.busy * 100).toFixed(2)}% of ${MeasureMs} ms, ${idle.frames} pictures drawn`);
  assert.ok(idle.busy < MostBusy, `busy ${(idle.busy * 100).toFixed(2)}% of the time`);
  assert.equal(idle.frames, 0);
});

test('in the polling article viewer', async (t) => {
  for (const key of ['Enter', 'Enter', 'Enter']) await Press(page, key);  // menu, popup, article
  const idle = await Idle();
  t.diagnostic(`busy ${(idle.busy * 100).toFixed(2)}% of ${MeasureMs} ms, ${idle.frames} pictures drawn`);
  assert.ok(idle.busy < MostBusy, `busy ${(idle.busy * 100).toFixed(2)}% of the time`);
  assert.equal(idle.frames, 0);
});
