// The web page's figures: the site's size (raw and gzipped), page load to the opening scene's
// first picture, a picture's cost, key press to the picture that answers it, and the main
// thread's share while the reader waits. Run after scripts/build-web: node bench/web.mjs
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { Launch, Press, Serve, Settled, SiteDir, Sleep, WaitFor } from '../tests/browser/harness.mjs';

const Loads = 5;
const KeyPresses = 10;

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function Files(dir, prefix = '') {
  const files = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const name = path.join(prefix, entry.name);
    if (entry.isDirectory()) files.push(...(await Files(path.join(dir, entry.name), name)));
    else files.push(name);
  }
  return files;
}

function Part(name) {
  if (name.endsWith('.wasm')) return 'wasm';
  if (name.endsWith('.js')) return 'JavaScript';
  if (name.startsWith('issue')) return 'data (the sample issue)';
  return 'page (HTML, CSS)';
}

async function Sizes() {
  const parts = new Map();
  for (const name of await Files(SiteDir)) {
    const bytes = await readFile(path.join(SiteDir, name));
    const part = parts.get(Part(name)) || { raw: 0, gzip: 0 };
    part.raw += bytes.length;
    part.gzip += gzipSync(bytes, { level: 9 }).length;
    parts.set(Part(name), part);
  }
  let raw = 0, gzip = 0;
  for (const [name, part] of parts) {
    console.log(`size  ${name.padEnd(24)} ${kb(part.raw).padStart(10)} raw ${kb(part.gzip).padStart(10)} gzipped`);
    raw += part.raw;
    gzip += part.gzip;
  }
  console.log(`size  ${'the whole site'.padEnd(24)} ${kb(raw).padStart(10)} raw ${kb(gzip).padStart(10)} gzipped` +
    `  (targets: wasm under 600 KB raw, site under 350 KB gzipped)`);
}

async function Loading(browser, url) {
  const first = [], scene = [];
  for (let n = 0; n < Loads; n++) {
    const context = await browser.createBrowserContext();  // nothing cached
    const page = await context.newPage();
    await page.goto(url);
    await WaitFor(page, () => window.qdr && qdr.firstScene);
    const figures = await page.evaluate(() => ({ first: qdr.firstFrameAt, scene: qdr.firstScene }));
    first.push(figures.first);
    // The scene's own timing (the fade before it, paced to the clock) taken off.
    scene.push(figures.scene.at - figures.scene.machineMs);
    await context.close();
  }
  console.log(`load  navigation to the first picture          median ${ms(median(first))} of ${Loads}`);
  console.log(`load  navigation to the opening scene's first picture, its own timing excluded: ` +
    `median ${ms(median(scene))} of ${Loads} (target under 300 ms)`);
}

async function Interactive(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await WaitFor(page, () => window.qdr && qdr.firstScene);
  await Settled(page, -1, 700);
  await page.click('#screen');
  for (const key of ['Space', 'Enter']) await Press(page, key);  // the first text menu

  const latencies = [];
  for (let n = 0; n < KeyPresses; n++) {
    for (const key of ['Enter', 'Escape']) {  // the General popup opens and closes
      const before = await page.evaluate(() => qdr.keyLatencies.length);
      await Press(page, key);
      const samples = await page.evaluate((from) => qdr.keyLatencies.slice(from), before);
      if (key === 'Enter' && samples.length) latencies.push(samples[0]);
    }
  }
  console.log(`key   press to the picture of the opened popup  median ${ms(median(latencies))}, ` +
    `worst ${ms(Math.max(...latencies))} of ${latencies.length} (target under 16 ms)`);

  // A picture every frame: the article viewer with its colours drifting (F3).
  for (const key of ['Enter', 'Enter']) await Press(page, key);
  await page.keyboard.press('F3');
  await Sleep(300);
  const before = await page.evaluate(() => ({ ...qdr.frames }));
  await Sleep(2000);
  const after = await page.evaluate(() => ({ ...qdr.frames }));
  const count = after.count - before.count;
  const raster = (after.rasterMs - before.rasterMs) / count, put = (after.putMs - before.putMs) / count;
  console.log(`frame ${count} pictures in 2 s of drifting colours: raster ${ms(raster)} + ` +
    `canvas ${ms(put)} = ${ms(raster + put)} a picture (target under 1 ms)`);
  await page.keyboard.press('F3');

  // The main thread's share while the reader waits in the viewer, as the browser counts it.
  await Sleep(500);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const reader = async () => page.evaluate(() => ({ busy: qdr.busyMs, turns: qdr.turns }));
  const idleStart = await reader();
  const start = await task();
  await Sleep(3000);
  const share = ((await task()) - start) / 3;
  const idleEnd = await reader();
  console.log(`idle  the polling article viewer over 3 s: the reader ${((idleEnd.busy - idleStart.busy) / 30).toFixed(2)}%, ` +
    `the page's main thread ${(share * 100).toFixed(2)}% of one core (target under 5%), ` +
    `${((idleEnd.turns - idleStart.turns) / 3).toFixed(0)} turns a second`);
  await page.close();
}

await Sizes();
const server = await Serve();
const chromium = await Launch();
try {
  await Loading(chromium.browser, server.url);
  await Interactive(chromium.browser, server.url);
} finally {
  await chromium.close();
  await server.close();
}
