// What the browser tests and benchmarks share: the site served on 127.0.0.1, headless
// Chromium driven through puppeteer-core, and the native reader run headless beside it.
import { execFile } from 'node:child_process';
import { createReadStream, existsSync } from 'node:fs';
import { cp, mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (error) {
  throw new Error(`puppeteer-core cannot be loaded (scripts/setup installs it with npm ci): ${error.message}`);
}

const here = path.dirname(fileURLToPath(import.meta.url));
export const SourceDir = path.resolve(here, '../..');
export const BinaryDir = path.resolve(process.env.QDR_BINARY_DIR || path.join(SourceDir, 'build'));
export const SiteDir = path.resolve(process.env.QDR_WEB_DIR || path.join(SourceDir, 'build-web/site'));

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// A plain static server of the site on a free port of 127.0.0.1, with no special headers, as
// any static server would serve it.
export async function Serve() {
  await CheckSite();
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const relative = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(SiteDir, path.normalize(relative));
    if (!file.startsWith(SiteDir + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const close = () => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  };
  return { url: `http://127.0.0.1:${server.address().port}/`, close };
}

// Chromium: QDR_CHROMIUM, else the first chromium on PATH.
export function ChromiumPath() {
  if (process.env.QDR_CHROMIUM) return process.env.QDR_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (scripts/setup installs it; QDR_CHROMIUM names another)');
}

// The site must be built: the tests check the page, not its absence.
export async function CheckSite() {
  for (const file of ['index.html', 'quandrelle.js', 'quandrelle.wasm', 'issue/QDR7.DAT']) {
    if (!existsSync(path.join(SiteDir, file))) {
      throw new Error(`${path.join(SiteDir, file)} is missing: scripts/build-web makes the site`);
    }
  }
}

// Headless Chromium with a profile of its own, removed by close().
export async function Launch() {
  const profile = await mkdtemp(path.join(tmpdir(), 'qdr-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: ChromiumPath(), headless: true, args,
    defaultViewport: { width: 1024, height: 800 } });
  const close = async () => {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

export async function WaitFor(page, predicate, timeout = 20000, ...args) {
  await page.waitForFunction(predicate, { timeout, polling: 20 }, ...args);
}

// A fresh copy of the native build's sample issue, for a run that may write to it.
export async function IssueCopy() {
  const dir = await mkdtemp(path.join(tmpdir(), 'qdr-issue-'));
  await cp(path.join(BinaryDir, 'issue'), dir, { recursive: true });
  return dir;
}

function Run(file, args) {
  return new Promise((resolve) => {
    execFile(file, args, { maxBuffer: 1 << 24 }, (error, stdout, stderr) => {
      resolve({ status: error ? error.code : 0, stdout, stderr });
    });
  });
}

// The native reader headless on a fresh copy of the issue (changed first by `prepare`,
// when given; `options` for the launcher): its exit status and the PNG snapshots it wrote,
// in order.
export async function NativeSnapshots(keys, prepare, options = []) {
  const issue = await IssueCopy();
  const shots = await mkdtemp(path.join(tmpdir(), 'qdr-shots-'));
  try {
    if (prepare) await prepare(issue);
    const result = await Run(path.join(BinaryDir, 'quandrelle'),
      ['--display=headless', '-C', issue, '--keys', keys, '--snapshot', shots, ...options]);
    const names = (await readdir(shots)).filter((name) => name.endsWith('.png')).sort();
    const pictures = await Promise.all(names.map((name) => readFile(path.join(shots, name))));
    return { status: result.status, pictures, stderr: result.stderr };
  } finally {
    await rm(issue, { recursive: true, force: true });
    await rm(shots, { recursive: true, force: true });
  }
}

// The native reader's save of an article: the files it leaves in a fresh issue copy.
export async function NativeSavedFiles(keys) {
  const issue = await IssueCopy();
  try {
    const before = new Set(await readdir(issue));
    await Run(path.join(BinaryDir, 'quandrelle'), ['--display=headless', '-C', issue, '--keys', keys]);
    const made = (await readdir(issue)).filter((name) => !before.has(name));
    const files = {};
    for (const name of made) files[name] = await readFile(path.join(issue, name));
    return files;
  } finally {
    await rm(issue, { recursive: true, force: true });
  }
}

// Pixel differences between two pictures (data URLs or PNG bytes), decoded by the browser
// with no colour conversion: {width, height, differing, first}.
export async function ComparePictures(page, a, b) {
  const url = (picture) => typeof picture === 'string' ? picture : `data:image/png;base64,${picture.toString('base64')}`;
  return page.evaluate(async (first, second) => {
    const decode = async (source) => {
      const blob = await (await fetch(source)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [x, y] = await Promise.all([decode(first), decode(second)]);
    if (x.width !== y.width || x.height !== y.height) {
      return { width: x.width, height: x.height, other: `${y.width}x${y.height}`, differing: -1 };
    }
    let differing = 0, at = null;
    for (let i = 0; i < x.data.length; i += 4) {
      if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) {
        if (at === null) at = { x: (i / 4) % x.width, y: Math.floor(i / 4 / x.width) };
        differing++;
      }
    }
    return { width: x.width, height: x.height, differing, first: at };
  }, url(a), url(b));
}

// Waits until the page has drawn more than `count` pictures and then stood still for `quiet`
// milliseconds: what a person sees once the reader has answered.
export async function Settled(page, count = -1, quiet = 400, timeout = 20000) {
  await page.waitForFunction((drawn, still) => window.qdr && qdr.frames.count > drawn &&
    performance.now() - qdr.lastFrameAt > still, { timeout, polling: 50 }, count, quiet);
}

// A key pressed on the page's keyboard, and the picture that answers it.
export async function Press(page, key) {
  const count = await page.evaluate(() => qdr.frames.count);
  await page.keyboard.press(key);
  await Settled(page, count);
}

export function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Files dragged from the disk and dropped on the page's screen.
export async function DropFiles(page, files) {
  const cdp = await page.createCDPSession();
  const box = await (await page.$('#screen')).boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  await cdp.detach();
}
