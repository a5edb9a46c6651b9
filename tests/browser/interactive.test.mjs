// The page in real time, as a person uses it: keys through the browser reach the reader, a
// saved article arrives as a download, and issues opened from the disk run as on DOS.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdtemp, readdir, readFile, rm, unlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { ComparePictures, DropFiles, IssueCopy, Launch, NativeSavedFiles, NativeSnapshots, Press, Serve, Settled, Sleep,
  WaitFor } from './harness.mjs';

let server, chromium;
before(async () => {
  server = await Serve();
  chromium = await Launch();
});
after(async () => {
  await chromium?.close();
  await server?.close();
});

async function OpenPage() {
  const page = await chromium.browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(server.url);
  await WaitFor(page, () => window.qdr && qdr.firstScene);
  await Settled(page, -1, 700);
  return page;
}

async function AssertShows(page, native, what) {
  const difference = await ComparePictures(page, await page.evaluate(() => qdr.picture()), native);
  assert.equal(difference.differing, 0, `${what}: ${JSON.stringify(difference)}`);
}

async function WaitForFile(dir, name, timeout = 10000) {
  for (const start = Date.now(); Date.now() - start < timeout; await Sleep(50)) {
    if ((await readdir(dir)).includes(name)) return readFile(path.join(dir, name));
  }
  assert.fail(`no download ${name} in ${dir}: ${(await readdir(dir)).join(', ')}`);
}

test('keys reach the reader from the opening scene to an article, whose save is a download', async () => {
  const keys = 'Space,Enter,Enter,Down,Down,Down,Enter,Enter,Y';
  const native = await NativeSnapshots(keys);
  const saved = await NativeSavedFiles(keys);
  assert.deepEqual(Object.keys(saved), ['greets.txt']);

  const page = await OpenPage();
  const downloads = await mkdtemp(path.join(tmpdir(), 'qdr-downloads-'));
  try {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await AssertShows(page, native.pictures[0], 'the opening scene');
    await page.click('#screen');
    const steps = [['Space', 'the chooser'], ['Enter', 'the first menu'], ['Enter', 'the General popup'],
      ['ArrowDown', 'Member Listing'], ['ArrowDown', 'Board Listing'], ['ArrowDown', 'Greets'],
      ['Enter', 'the article viewer']];
    for (const [n, [key, what]] of steps.entries()) {
      await Press(page, key);
      await AssertShows(page, native.pictures[n + 1], what);
    }
    await page.keyboard.press('Enter');  // the save question, its cursor blinking
    await Sleep(300);
    await Press(page, 'KeyY');
    await AssertShows(page, native.pictures[9], 'the saved box');
    // The DOS name, in capitals as DOS lists it; the bytes are the native save's.
    assert.deepEqual(await WaitForFile(downloads, 'GREETS.TXT'), saved['greets.txt']);
    assert.deepEqual(await page.evaluate(() => qdr.downloads.map((d) => d.name)), ['GREETS.TXT']);
  } finally {
    await page.close();
    await rm(downloads, { recursive: true, force: true });
  }
});

// Where an element lies on the page, in CSS pixels.
function Box(page, selector) {
  return page.$eval(selector, (element) => {
    const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
    return { left, top, right, bottom, width, height };
  });
}

test('on a phone the on-screen keys drive the reader, and screen and keys fit upright and sideways', async () => {
  const native = await NativeSnapshots('Space,Enter,Enter,Down');
  const page = await chromium.browser.newPage();
  try {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(server.url);
    await WaitFor(page, () => window.qdr && qdr.firstScene);
    await Settled(page, -1, 700);
    // Every key the reader reads has its button.
    const codes = await page.$$eval('#keys button', (buttons) => buttons.map((button) => button.dataset.code));
    assert.deepEqual(codes.sort(), ['ArrowDown', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'End', 'Enter', 'Escape', 'F1', 'F2',
      'F3', 'Home', 'KeyN', 'KeyV', 'KeyY', 'PageDown', 'PageUp', 'Space'].sort());
    for (const [n, [code, what]] of [['Space', 'the chooser'], ['Enter', 'the first menu'], ['Enter', 'the General popup'],
      ['ArrowDown', 'Member Listing']].entries()) {
      const count = await page.evaluate(() => qdr.frames.count);
      await page.tap(`#keys button[data-code="${code}"]`);
      await Settled(page, count);
      await AssertShows(page, native.pictures[n + 1], `${what}, tapped`);
    }
    for (const [width, height, side] of [[390, 844, false], [844, 390, true]]) {
      await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await Sleep(200);
      const frame = await Box(page, '#frame');
      const keys = await Promise.all(['#command-keys', '#move-keys'].map((selector) => Box(page, selector)));
      const what = `${width}x${height}: frame ${JSON.stringify(frame)}, keys ${JSON.stringify(keys)}`;
      assert.ok(Math.abs(frame.width * 3 - frame.height * 4) < 4, `4:3, ${what}`);
      // Upright the width is the frame's limit, sideways the height.
      assert.ok(side ? frame.height >= 0.75 * height : frame.width >= 0.9 * width, `a frame that uses the room, ${what}`);
      for (const box of [frame, ...keys]) assert.ok(box.left >= 0 && box.right <= width && box.bottom <= height, `in view, ${what}`);
      if (side) assert.ok(keys[0].right <= frame.left && keys[1].left >= frame.right, `keys beside the screen, ${what}`);
      else assert.ok(keys.every((box) => box.top >= frame.bottom), `keys under the screen, ${what}`);
    }
  } finally {
    await page.close();
  }
});

// The sample issue with the scene of interface 5 as its opening scene.
async function OtherOpening(dir) {
  await copyFile(path.join(dir, 'QDR6.DAT'), path.join(dir, 'QDR4.DAT'));
}

test('an issue opened through the file picker, as files or as a .zip, shows its own opening scene', async () => {
  const native = await NativeSnapshots('', OtherOpening);
  const issue = await IssueCopy();
  const zipped = await mkdtemp(path.join(tmpdir(), 'qdr-zip-'));
  const page = await OpenPage();
  try {
    await OtherOpening(issue);
    const names = (await readdir(issue)).sort();
    const zip = path.join(zipped, 'issue4.zip');
    await promisify(execFile)('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:
    for name in sys.argv[3:]:
        archive.write(sys.argv[2] + '/' + name, 'issue4/' + name.lower())
`, zip, issue, ...names]);
    for (const files of [names.map((name) => path.join(issue, name)), [zip]]) {
      const runs = await page.evaluate(() => qdr.runs);
      const count = await page.evaluate(() => qdr.frames.count);
      await (await page.$('#picker')).uploadFile(...files);
      await WaitFor(page, (before) => qdr.runs > before, 10000, runs);
      await Settled(page, count, 700);
      await AssertShows(page, native.pictures[0], `the opening scene of ${files.length} files`);
      const status = await page.$eval('#status', (element) => element.textContent);
      assert.match(status, /7 of the issue's 7 files/);
    }
  } finally {
    await page.close();
    await rm(issue, { recursive: true, force: true });
    await rm(zipped, { recursive: true, force: true });
  }
});

test('a folder without QDR4.DAT, dropped on the screen, gets the reader\'s missing-files message', async () => {
  const withoutScene = (dir) => unlink(path.join(dir, 'QDR4.DAT'));
  const native = await NativeSnapshots('', withoutScene);
  assert.equal(native.status, 1);
  const issue = await IssueCopy();
  const page = await OpenPage();
  try {
    await withoutScene(issue);
    await DropFiles(page, (await readdir(issue)).map((name) => path.join(issue, name)));
    await WaitFor(page, () => qdr.runs === 2 && qdr.status !== null);
    assert.equal(await page.evaluate(() => qdr.status), 1);
    assert.match(await page.evaluate(() => qdr.console), /Dude, get yourself a complete version\. Some of the\s+files seem to be missing\./);
    await AssertShows(page, native.pictures.at(-1), 'the message on the screen');
    assert.match(await page.$eval('#status', (element) => element.textContent), /6 of the issue's 7 files; QDR4\.DAT not there/);
  } finally {
    await page.close();
    await rm(issue, { recursive: true, force: true });
  }
});

test('the speaker plays through WebAudio: a RIP popup with no room for its save beeps', async () => {
  const page = await chromium.browser.newPage();
  try {
    await page.goto(`${server.url}?heap-kb=4`);
    await WaitFor(page, () => window.qdr && qdr.firstScene);
    await Settled(page, -1, 700);
    await page.click('#screen');  // the gesture that lets the page make sound
    for (const key of ['Space', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await Press(page, key);
    assert.deepEqual(await page.evaluate(() => qdr.tones), []);
    await Press(page, 'Enter');  // the popup: no room to save what it covers
    await WaitFor(page, () => qdr.tones.length === 2);
    const [on, off] = await page.evaluate(() => qdr.tones);
    assert.deepEqual([on.hz, off.hz], [100, 0]);
    const ms = off.at - on.at;
    assert.ok(ms >= 90 && ms < 300, `the beep lasted ${ms} ms`);
    const sound = await page.evaluate(() => qdr.sound());
    assert.equal(sound.hz, 100);
    assert.equal(sound.volume, 0);
  } finally {
    await page.close();
  }
});

test('the quit ends the run: the page shows the exit status and starts again', async () => {
  const native = await NativeSnapshots('');
  const page = await OpenPage();
  try {
    await page.click('#screen');
    for (const key of ['Space', 'Enter']) await Press(page, key);
    await page.keyboard.press('Escape');  // "Quit to DOS?", its cursor blinking
    await Sleep(300);
    await Press(page, 'KeyY');  // the exit screen
    await page.keyboard.press('Space');
    await WaitFor(page, () => qdr.status !== null);
    assert.equal(await page.evaluate(() => qdr.status), 0);
    assert.equal(await page.$eval('#end-title', (element) => element.textContent), 'The reader ended with exit status 0.');
    const count = await page.evaluate(() => qdr.frames.count);
    await page.click('#again');
    await WaitFor(page, () => qdr.runs === 2 && qdr.status === null);
    await Settled(page, count, 700);
    assert.equal(await page.$eval('#end', (element) => element.hidden), true);
    await AssertShows(page, native.pictures[0], 'the opening scene of the new start');
  } finally {
    await page.close();
  }
});

test('an article file cut short ends the run with the run-time error on the page', async () => {
  const issue = await IssueCopy();
  const page = await OpenPage();
  try {
    const article = path.join(issue, 'QDR7.DAT');
    await writeFile(article, (await readFile(article)).subarray(0, 1000));
    await (await page.$('#picker')).uploadFile(...(await readdir(issue)).map((name) => path.join(issue, name)));
    await WaitFor(page, () => qdr.runs === 2 && qdr.firstScene);
    await Settled(page, -1, 700);
    await page.click('#screen');
    for (const key of ['Space', 'Enter', 'Enter']) await Press(page, key);
    await page.keyboard.press('Enter');  // Introduction lies past the file's end
    await WaitFor(page, () => qdr.status !== null);
    assert.equal(await page.evaluate(() => qdr.status), 100);
    assert.match(await page.$eval('#end-console', (element) => element.textContent), /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/m);
  } finally {
    await page.close();
    await rm(issue, { recursive: true, force: true });
  }
});
