// The page's .zip reader and its choice of an issue's files, on archives made here: sound
// ones unpack to their bytes, damaged or hostile ones are refused with a reason.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { IssueFromFiles, IssueError, PickIssueFiles } from '../../web/issue_files.js';
import { Crc32, ReadZip, ZipError } from '../../web/zip.js';

async function Deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// An archive of `entries` ({name, data, method, ...fields to override}); `end` overrides
// fields of its end record.
async function Zip(entries, end = {}) {
  const locals = [], centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const data = entry.data ?? new Uint8Array();
    const method = entry.method ?? 8;
    const packed = method === 8 ? await Deflate(data) : data;
    const name = new TextEncoder().encode(entry.name);
    const f = { flags: 0x800, crc: Crc32(data), packedSize: packed.length, size: data.length, localStart: offset, ...entry };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(6, f.flags, true);
    local.setUint16(8, method, true);
    local.setUint16(26, name.length, true);
    locals.push(new Uint8Array(local.buffer), name, packed);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, 0x02014b50, true);
    central.setUint16(8, f.flags, true);
    central.setUint16(10, method, true);
    central.setUint32(16, f.crc, true);
    central.setUint32(20, f.packedSize, true);
    central.setUint32(24, f.size, true);
    central.setUint16(28, name.length, true);
    central.setUint32(42, f.localStart, true);
    centrals.push(new Uint8Array(central.buffer), name);
    offset += 30 + name.length + packed.length;
  }
  const directory = centrals.reduce((n, part) => n + part.length, 0);
  const e = { count: entries.length, size: directory, start: offset, ...end };
  const record = new DataView(new ArrayBuffer(22));
  record.setUint32(0, 0x06054b50, true);
  record.setUint16(8, e.count, true);
  record.setUint16(10, e.count, true);
  record.setUint32(12, e.size, true);
  record.setUint32(16, e.start, true);
  return new Uint8Array(await new Blob([...locals, ...centrals, new Uint8Array(record.buffer)]).arrayBuffer());
}

const Text = (text) => new TextEncoder().encode(text);
const Article = Text('A line of an article\r\n'.repeat(200));

test('stored and deflated files unpack to their bytes; folders are left out', async () => {
  const archive = await Zip([
    { name: 'issue/' },
    { name: 'issue/QDR7.DAT', data: Article },
    { name: 'issue/qdr1.dat', data: Text('MZ viewer'), method: 0 },
  ]);
  const files = ReadZip(archive);
  assert.deepEqual(files.map((f) => [f.name, f.size]), [['issue/QDR7.DAT', Article.length], ['issue/qdr1.dat', 9]]);
  assert.deepEqual(await files[0].Extract(), Article);
  assert.deepEqual(await files[1].Extract(), Text('MZ viewer'));
});

test('damaged and hostile archives are refused with a reason', async (t) => {
  const cases = [
    ['not an archive', async () => Text('just some text, no directory at all'), /not a \.zip archive/],
    ['cut short', async () => (await Zip([{ name: 'QDR4.DAT', data: Article }])).slice(0, 60), /not a \.zip archive/],
    ['Zip64', () => Zip([{ name: 'QDR4.DAT', data: Article }], { count: 0xffff }), /Zip64/],
    ['directory outside it', () => Zip([{ name: 'QDR4.DAT', data: Article }], { start: 5000 }), /outside/],
    ['wrong checksum', () => Zip([{ name: 'QDR4.DAT', data: Article, crc: 1234 }]), /checksum/],
    ['unpacks to more than stated', () => Zip([{ name: 'QDR4.DAT', data: Article, size: 100 }]), /more than the 100 bytes/],
    ['unpacks to less than stated', () => Zip([{ name: 'QDR4.DAT', data: Article, size: Article.length + 1 }]), /fewer bytes/],
    ['encrypted', () => Zip([{ name: 'QDR4.DAT', data: Article, flags: 1 }]), /encrypted/],
    ['another method', () => Zip([{ name: 'QDR4.DAT', data: Article, method: 12 }]), /method 12/],
    ['entry offset outside', () => Zip([{ name: 'QDR4.DAT', data: Article, localStart: 4000 }]), /damaged/],
    ['stored sizes disagree', () => Zip([{ name: 'QDR4.DAT', data: Article, method: 0, size: 7 }]), /sizes disagree/],
  ];
  for (const [name, make, reason] of cases) {
    await t.test(name, async () => {
      const archive = await make();
      await assert.rejects(async () => {
        for (const file of ReadZip(archive)) await file.Extract();
      }, (error) => error instanceof ZipError && reason.test(error.message));
    });
  }
});

const Candidate = (path) => ({ path, size: 1, Read: async () => Text(path) });

test('the issue\'s seven names are taken without regard to case, nearest the top first', () => {
  const picked = PickIssueFiles([
    Candidate('old/deeper/QDR4.DAT'), Candidate('issue/qdr4.dat'), Candidate('issue/QDR5.DAT'),
    Candidate('readme.txt'), Candidate('QDR8.DAT'), Candidate('other/QDR5.DAT'),
  ]);
  assert.deepEqual([...picked].map(([name, c]) => [name, c.path]),
    [['QDR4.DAT', 'issue/qdr4.dat'], ['QDR5.DAT', 'issue/QDR5.DAT']]);
});

test('an issue from a picked .zip, and files too large to be an issue\'s', async () => {
  const archive = await Zip([{ name: 'q/QDR7.DAT', data: Article }, { name: 'q/QDR4.DAT', data: Text('scene') }]);
  const issue = await IssueFromFiles([{ file: new Blob([archive]), path: 'issue4.zip' }], 'issue4.zip');
  assert.deepEqual([...issue.files.keys()].sort(), ['QDR4.DAT', 'QDR7.DAT']);
  assert.deepEqual(issue.files.get('QDR7.DAT'), Article);
  assert.deepEqual(issue.missing, ['QDR1.DAT', 'QDR2.DAT', 'QDR3.DAT', 'QDR5.DAT', 'QDR6.DAT']);

  const huge = { size: 17 << 20, arrayBuffer: () => assert.fail('a file that large is not read') };
  await assert.rejects(IssueFromFiles([{ file: huge, path: 'QDR7.DAT' }], 'x'),
    (error) => error instanceof IssueError && /QDR7\.DAT is 17 MB/.test(error.message));
  const bomb = await Zip([{ name: 'QDR7.DAT', data: new Uint8Array(1), size: 20 << 20 }]);
  await assert.rejects(IssueFromFiles([{ file: new Blob([bomb]), path: 'b.zip' }], 'b.zip'),
    (error) => error instanceof IssueError && /QDR7\.DAT in b\.zip is 20 MB/.test(error.message));
});
