// The page: the reader's module and its runs, the screen, the keyboard and the on-screen keys,
// downloads of saved articles, and issues opened from the person's disk.
//
// index.html?keys=LIST is the scripted mode: the sample issue run with the headless key list
// in pure virtual time, keeping at every key wait the picture a headless snapshot would write.

import createQuandrelle from './quandrelle.js';
import { FrameSize, PictureUrl, Screen } from './screen.js';
import { Speaker } from './speaker.js';
import { DroppedItems, IssueError, IssueFromFiles, IssueNames, ItemsLabel, PickedItems } from './issue_files.js';

const $ = (id) => document.getElementById(id);
const address = new URLSearchParams(location.search);
const scriptedKeys = address.get('keys');
const scripted = scriptedKeys !== null;
// The launcher's options the page takes from its address, one a line as QdrRun reads them.
const runOptions = ['keys', 'heap-kb', 'ems-kb'].filter((name) => address.has(name))
  .map((name) => `--${name}=${address.get(name).replace(/\n/g, ' ')}`).join('\n');
const ConsoleLinesShown = 12;
const WaitTime = 0, WaitKey = 1, WaitStop = 2;  // why a wait ended (page.h)

// What the page tells about itself: for the curious, and for the tests.
const qdr = {
  scripted,
  status: null,        // the last run's exit status, once it has ended
  error: null,         // what went wrong when a run failed
  snapshots: [],       // scripted: PNG data URLs, one a key wait and one at the end
  console: '',         // the reader's standard output in this run
  downloads: [],       // {name, size} of each saved file offered
  issue: null,         // what is being read
  runs: 0,
  busyMs: 0,           // time spent in the reader (between its waits)
  turns: 0,            // the reader's waits, each a turn the page takes
  frames: { count: 0, rasterMs: 0, putMs: 0, worstMs: 0 },
  keyLatencies: [],    // ms from a key press to the picture that answers it
  tones: [],           // {hz, at}: the speaker's changes (0: silent)
  sound: () => speaker.Played(),  // what the sound output was last asked to play
  firstFrameAt: null,  // page clock at the first picture
  firstScene: null,    // {at, machineMs}: the first graphics picture, and the machine's clock then
  lastFrameAt: null,   // page clock at the latest picture
  // The picture a headless snapshot would write of the display now, as a PNG data URL.
  picture: () => {
    if (!module) return null;
    module._QdrSnapshot();
    return qdr.snapshots.pop();
  },
};
window.qdr = qdr;

const screen = new Screen($('screen'));
const speaker = new Speaker();
let module = null;
let running = null;   // the promise of the run under way
let waker = null;     // ends the reader's current wait
let stopAsked = false;
let resumedAt = 0;
let issueCount = 0;
let lastIssue = null;

function Status(text) {
  $('status').textContent = text;
}

// ---------------------------------------------------------------- what the reader calls
const page = {
  draw(rgba, width, height, figures) {
    const start = performance.now();
    screen.Draw(rgba, width, height);
    const end = performance.now();
    const frames = qdr.frames;
    frames.count++;
    frames.rasterMs += figures.rasterMs;
    frames.putMs += end - start;
    frames.worstMs = Math.max(frames.worstMs, figures.rasterMs + end - start);
    if (qdr.firstFrameAt === null) qdr.firstFrameAt = end;
    qdr.lastFrameAt = end;
    if (qdr.firstScene === null && width === 640) qdr.firstScene = { at: end, machineMs: figures.machineMs };
    if (figures.keyAt >= 0) qdr.keyLatencies.push(end - figures.keyAt);
  },
  snapshot(rgba, width, height) {
    qdr.snapshots.push(PictureUrl(rgba, width, height));
  },
  tone(hz) {
    qdr.tones.push({ hz, at: performance.now() });
    speaker.Tone(hz);
  },
  file(name, path) {
    Download(name, module.FS.readFile(path));
  },
  console(text) {
    qdr.console += text;
  },
  // The reader hands the page its turn: a timer, a key or a stop brings it back.
  wait(ms, wakeUp) {
    const now = performance.now();
    qdr.busyMs += now - resumedAt;
    qdr.turns++;
    if (stopAsked) {
      resumedAt = now;
      wakeUp(WaitStop);
      return;
    }
    let timer = 0;
    const end = (why) => {
      if (waker !== end) return;
      waker = null;
      clearTimeout(timer);
      resumedAt = performance.now();
      wakeUp(why);
    };
    waker = end;
    timer = setTimeout(() => end(WaitTime), Math.max(0, ms));
  },
};

function Download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  qdr.downloads.push({ name, size: bytes.length });
  Status(`The reader saved ${name}: it is in your downloads.`);
}

// ---------------------------------------------------------------- runs
// The issue's files in a folder of their own in the module's file system. A new start of the
// same issue uses the same folder, as a PC would its disk: saved articles are still there.
function Install(files, label) {
  const dir = `/issues/${++issueCount}`;
  module.FS.mkdirTree(dir);
  for (const [name, bytes] of files) module.FS.writeFile(`${dir}/${name}`, bytes);
  return { dir, label };
}

async function Stop() {
  if (!running) return;
  stopAsked = true;
  if (waker) waker(WaitStop);
  try {
    await running;
  } catch {
    // The run's failure is the one it reports itself.
  }
  stopAsked = false;
}

async function Run(issue) {
  await Stop();
  lastIssue = issue;
  qdr.issue = issue.label;
  qdr.status = null;
  qdr.error = null;
  qdr.console = '';
  qdr.snapshots = [];
  qdr.runs++;
  $('end').hidden = true;
  const run = module.ccall('QdrRun', 'number', ['string', 'string', 'number'],
    [issue.dir, runOptions, Date.now() % 0x100000000], { async: true });
  running = run;
  resumedAt = performance.now();
  let status = null, error = null;
  try {
    status = await run;
  } catch (failure) {
    error = failure;
  }
  qdr.busyMs += performance.now() - resumedAt;
  if (running !== run) return;  // stopped for another run
  running = null;
  speaker.Tone(0);
  if (stopAsked) return;
  Ended(status, error);
}

function Ended(status, error) {
  qdr.error = error ? String(error.message || error) : null;
  qdr.status = status;
  let title;
  if (error) title = `The reader failed: ${qdr.error}`;
  else if (status === 255) title = 'The reader was stopped by Ctrl-Break (exit status 255).';
  else if (status === 120 && scripted) title = 'The key list is used up (exit status 120).';
  else title = `The reader ended with exit status ${status}.`;
  $('end-title').textContent = title;
  const lines = qdr.console.replace(/\r/g, '').replace(/\n+$/, '').split('\n');
  $('end-console').textContent = lines.slice(-ConsoleLinesShown).join('\n');
  $('end').hidden = false;
  if (!scripted) $('again').focus();
}

// ---------------------------------------------------------------- issues
async function FetchSample() {
  const files = new Map();
  await Promise.all(IssueNames.map(async (name) => {
    const response = await fetch(`issue/${name}`);
    if (!response.ok) throw new Error(`issue/${name}: ${response.status} ${response.statusText}`);
    files.set(name, new Uint8Array(await response.arrayBuffer()));
  }));
  return files;
}

async function Open(items) {
  if (!items.length) return;
  const label = ItemsLabel(items);
  let issue;
  try {
    issue = await IssueFromFiles(items, label);
  } catch (error) {
    if (!(error instanceof IssueError)) throw error;
    Status(`${label} cannot be opened: ${error.message}`);
    return;
  }
  const missing = issue.missing.length ? `; ${issue.missing.join(', ')} not there` : '';
  Status(`Reading ${label}: ${issue.files.size} of the issue's 7 files${missing}.`);
  Run(Install(issue.files, label));
  $('screen').focus();
}

// ---------------------------------------------------------------- keys
function Modifiers(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
    (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0) | (event.metaKey ? 16 : 0);
}

// Calls the module between the reader's waits. Not through ccall: while a run sleeps, ccall
// would take the call for the run's own return and lose the run's end.
function CallWithStrings(entry, ...args) {
  const stack = module.stackSave();
  try {
    return entry(...args.map((arg) => {
      if (typeof arg !== 'string') return arg;
      const size = module.lengthBytesUTF8(arg) + 1;
      const at = module.stackAlloc(size);
      module.stringToUTF8(arg, at, size);
      return at;
    }));
  } finally {
    module.stackRestore(stack);
  }
}

// A key for the reader; true when it took it.
function Press(code, key, modifiers) {
  if (!running || scripted) return false;
  const taken = CallWithStrings(module._QdrKey, code, key, modifiers) !== 0;
  if (taken && waker) waker(WaitKey);
  return taken;
}

function OnKeyDown(event) {
  speaker.Unlock();
  if (Press(event.code, event.key, Modifiers(event))) event.preventDefault();
}

// On-screen keys repeat while held, as the keyboard's own do.
function WireOnScreenKeys() {
  const RepeatDelay = 450, RepeatEvery = 90;
  for (const button of $('keys').querySelectorAll('button')) {
    let timer = 0;
    const release = () => {
      clearTimeout(timer);
      button.classList.remove('down');
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();  // the screen keeps the focus
      speaker.Unlock();
      button.classList.add('down');
      const press = () => Press(button.dataset.code, button.dataset.key || '', 0);
      press();
      const repeat = () => {
        press();
        timer = setTimeout(repeat, RepeatEvery);
      };
      timer = setTimeout(repeat, RepeatDelay);
    });
    for (const end of ['pointerup', 'pointerleave', 'pointercancel']) button.addEventListener(end, release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
}

function ShowKeys(show) {
  $('keys').hidden = !show;
  $('show-keys').setAttribute('aria-pressed', String(show));
  Layout();
}

// ---------------------------------------------------------------- layout
// The frame in the room the page leaves it. Shown keys go under the screen or beside it,
// whichever leaves the screen larger (beside it on a phone held sideways).
function Layout() {
  const box = $('console');
  let room;
  if (document.fullscreenElement === box) {
    room = { width: window.innerWidth, height: window.innerHeight };
  } else {
    const below = ['status', 'help', 'touch-help'].reduce((sum, id) => {
      const height = $(id).getBoundingClientRect().height;
      return sum + (height ? height + 8 : 0);
    }, 0);
    room = {
      width: box.parentElement.clientWidth - 16,
      height: window.innerHeight - box.getBoundingClientRect().top - below - 12,
    };
  }
  const ratio = window.devicePixelRatio || 1;
  const fit = (width, height) => FrameSize(Math.max(160, width), Math.max(120, height), ratio);
  const arranged = (side) => {
    box.classList.toggle('side-keys', side);
    if ($('keys').hidden) return fit(room.width, room.height);
    const gaps = getComputedStyle(box);
    const [command, move] = ['command-keys', 'move-keys'].map((id) => $(id).getBoundingClientRect());
    return side ? fit(room.width - command.width - move.width - 2 * parseFloat(gaps.columnGap), room.height)
      : fit(room.width, room.height - Math.max(command.height, move.height) - parseFloat(gaps.rowGap));
  };
  const under = arranged(false), beside = $('keys').hidden ? under : arranged(true);
  const side = beside.width > under.width;
  box.classList.toggle('side-keys', side);
  const size = side ? beside : under;
  const frame = $('frame');
  frame.style.width = `${size.width}px`;
  frame.style.height = `${size.height}px`;
  screen.Resize(size.width, size.height);
}

// ---------------------------------------------------------------- the page's controls
function WireControls() {
  const canvas = $('screen');
  canvas.addEventListener('keydown', OnKeyDown);
  $('frame').addEventListener('pointerdown', () => {
    speaker.Unlock();
    focus();
  });
  const focus = () => canvas.focus({ preventScroll: true });
  $('open').addEventListener('click', () => $('picker').click());
  $('end-open').addEventListener('click', () => $('picker').click());
  $('open-folder').addEventListener('click', () => $('folder-picker').click());
  for (const id of ['picker', 'folder-picker']) {
    $(id).addEventListener('change', async () => {
      const items = PickedItems($(id).files);
      $(id).value = '';
      await Open(items);
    });
  }
  // A run's promise ends with the run: the buttons start one and hand the keys to the screen.
  $('sample').addEventListener('click', () => {
    if (Boot.sample) Run(Boot.sample);
    focus();
  });
  $('again').addEventListener('click', () => {
    if (lastIssue) Run(lastIssue);
    focus();
  });
  $('fullscreen').addEventListener('click', async () => {
    await $('console').requestFullscreen?.().catch(() => {});
    focus();
  });
  $('show-keys').addEventListener('click', () => ShowKeys($('keys').hidden));
  document.addEventListener('fullscreenchange', Layout);
  window.addEventListener('resize', Layout);

  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    if (![...event.dataTransfer.types].includes('Files')) return;
    event.preventDefault();
    dragDepth++;
    $('drop').hidden = false;
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('dragleave', () => {
    if (--dragDepth <= 0) {
      dragDepth = 0;
      $('drop').hidden = true;
    }
  });
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    dragDepth = 0;
    $('drop').hidden = true;
    try {
      await Open(await DroppedItems(event.dataTransfer));
    } catch (error) {
      Status(`What was dropped cannot be opened: ${error.message}`);
    }
  });
}

async function Boot() {
  WireControls();
  WireOnScreenKeys();
  // A touch screen: the reader's keys as buttons, their help, and no folder picker (phones
  // have none).
  const touch = window.matchMedia('(pointer: coarse)').matches;
  if (touch) {
    $('help').hidden = true;
    $('touch-help').hidden = scripted;
    $('open-folder').hidden = true;
  }
  ShowKeys(!scripted && touch);
  Layout();
  $('screen').focus({ preventScroll: true });
  if (scripted) {
    $('help').hidden = true;
    Status(`Scripted run: ${scriptedKeys || '(no keys)'}`);
  }
  try {
    const [made, sample] = await Promise.all([
      createQuandrelle({ qdrPage: page, printErr: (text) => console.warn(text) }),
      FetchSample(),
    ]);
    module = made;
    Boot.sample = Install(sample, 'the sample issue');
  } catch (error) {
    Ended(null, error);
    Status('The reader could not be loaded. Serve this folder from a web server (see the README).');
    return;
  }
  Run(Boot.sample);
}

Boot();
