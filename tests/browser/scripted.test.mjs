// The page's scripted mode against the native reader: for each session, every picture the
// page keeps equals, pixel for pixel, the snapshot the native reader writes headless for the
// same keys, and both runs end with the same status.
import assert from 'node:assert/strict';
import { mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ComparePictures, Launch, NativeSnapshots, Serve, WaitFor } from './harness.mjs';

const Sessions = [
  {
    name: 'text interface 1: a popup, an article scrolled and saved, help',
    keys: 'Space,Enter,Enter,Down,Down,Down,Enter,PgDn,Down,End,Home,Enter,Y,Space,Esc,Esc,F1,Space',
  },
  {
    name: 'text interface 2 seen whole first: a popup, help, the Exit category',
    keys: 'Space,Down,V,Space,Enter,Right,Enter,Down,Down,Esc,F1,Space,Left,Enter,Esc',
  },
  {
    name: 'text interface 3: the rolling text, back to the chooser, a RIP interface',
    keys: 'Space,Down,Down,Enter,Enter,Down,Down,Down,Down,Enter,Space,Esc,F2,Down,Down,Enter',
  },
  {
    name: 'RIP interface 4: both artwork pictures, help',
    keys: 'Space,Down,Down,Down,Enter,Right,Right,Right,Right,Enter,Enter,Space,Down,Enter,Space,Esc,F1,Space',
  },
  {
    name: 'RIP interface 5: a popup, the quit through the exit screen',
    keys: 'Space,Down,Down,Down,Down,Enter,Enter,Down,Esc,Esc,Y,Space',
    status: 0,
  },
];

let server, chromium;
before(async () => {
  server = await Serve();
  chromium = await Launch();
});
after(async () => {
  await chromium?.close();
  await server?.close();
});

// Keeps the pictures of a failed comparison where a person can look at them.
async function KeepForLooking(name, page, native) {
  const dir = await mkdtemp(path.join(tmpdir(), 'qdr-scripted-'));
  await writeFile(path.join(dir, 'page.png'), Buffer.from(page.split(',')[1], 'base64'));
  await writeFile(path.join(dir, 'native.png'), native);
  return `${name}: ${dir}`;
}

describe('scripted sessions equal the native snapshots', { concurrency: true }, () => {
  for (const session of Sessions) {
    test(session.name, async () => {
      const native = await NativeSnapshots(session.keys);
      assert.equal(native.status, session.status ?? 120, native.stderr);
      const page = await chromium.browser.newPage();
      try {
        await page.goto(`${server.url}index.html?keys=${encodeURIComponent(session.keys)}`);
        await WaitFor(page, () => window.qdr && (window.qdr.status !== null || window.qdr.error !== null), 60000);
        const run = await page.evaluate(() => ({ status: qdr.status, error: qdr.error, snapshots: qdr.snapshots }));
        assert.equal(run.error, null);
        assert.equal(run.status, native.status);
        assert.equal(run.snapshots.length, native.pictures.length, 'as many pictures as native snapshots');
        for (let n = 0; n < native.pictures.length; n++) {
          const difference = await ComparePictures(page, run.snapshots[n], native.pictures[n]);
          if (difference.differing !== 0) {
            const kept = await KeepForLooking(`picture ${n + 1}`, run.snapshots[n], native.pictures[n]);
            assert.fail(`picture ${n + 1} differs: ${JSON.stringify(difference)} (${kept})`);
          }
        }
      } finally {
        await page.close();
      }
    });
  }
});

test('options in the address are the launcher\'s, with its errors', async () => {
  const page = await chromium.browser.newPage();
  try {
    for (const [query, message] of [['keys=Space,Bogus', 'unknown key name "Bogus"'], ['heap-kb=0', '--heap-kb takes 1 to 640'],
      ['ems-kb=-1', '--ems-kb takes 0 to 32768']]) {
      await page.goto(`${server.url}index.html?${query}`);
      await WaitFor(page, () => window.qdr && qdr.status !== null);
      assert.equal(await page.evaluate(() => qdr.status), 2, query);
      assert.equal(await page.evaluate(() => qdr.console), `quandrelle: ${message}\n`);
      assert.match(await page.$eval('#end-console', (element) => element.textContent), new RegExp(message.replace(/[-"]/g, '.')));
    }
    // With expanded memory gone the artwork launch swaps to SWAP.QDR, and still shows the picture.
    const keys = 'Space,Enter,Right,Right,Right,Right,Enter,Enter';
    await page.goto(`${server.url}index.html?ems-kb=0&keys=${keys}`);
    await WaitFor(page, () => window.qdr && qdr.status !== null);
    const native = await NativeSnapshots(keys, undefined, ['--ems-kb', '0']);
    const snapshots = await page.evaluate(() => qdr.snapshots);
    assert.equal(snapshots.length, native.pictures.length);
    const difference = await ComparePictures(page, snapshots.at(-2), native.pictures.at(-2));
    assert.equal(difference.differing, 0, 'the picture the viewer shows');
    assert.deepEqual(await page.evaluate(() => qdr.downloads), [], 'the swap file is no download');
  } finally {
    await page.close();
  }
});
