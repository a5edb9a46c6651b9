// The files of a .zip archive: its central directory read with every offset and size
// checked, and a file's data unpacked by the browser's own DecompressionStream (deflate-raw),
// its length and CRC-32 checked against the directory. Stored and deflated files only; no
// encryption, no multi-part or Zip64 archives (an issue's files are small).

export class ZipError extends Error {}

const EndSignature = 0x06054b50;
const CentralSignature = 0x02014b50;
const LocalSignature = 0x04034b50;
const EndBytes = 22;
const CentralBytes = 46;
const LocalBytes = 30;
const Stored = 0;
const Deflated = 8;

const CrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function Crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = CrcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// Names are UTF-8 when the entry says so, else code page 437, whose lower half is ASCII; the
// upper half is kept as Latin-1 (only the names of an issue's files matter here).
function Name(bytes, utf8) {
  if (utf8) return new TextDecoder('utf-8').decode(bytes);
  let name = '';
  for (const b of bytes) name += String.fromCharCode(b);
  return name;
}

function FindEnd(view) {
  const last = view.byteLength - EndBytes;
  const first = Math.max(0, last - 0xffff);  // the archive comment is at most 64 KB
  for (let at = last; at >= first; at--) {
    if (view.getUint32(at, true) === EndSignature &&
        at + EndBytes + view.getUint16(at + 20, true) === view.byteLength) {
      return at;
    }
  }
  return -1;
}

// The archive's files (folders left out), each with `name`, `size` and `Extract()`, which
// gives its bytes. Throws ZipError for an archive that cannot be read.
export function ReadZip(bytes) {
  if (!(bytes instanceof Uint8Array)) bytes = new Uint8Array(bytes);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = bytes.length >= EndBytes ? FindEnd(view) : -1;
  if (end < 0) throw new ZipError('it is not a .zip archive, or its end is missing');
  const disk = view.getUint16(end + 4, true), directoryDisk = view.getUint16(end + 6, true);
  const count = view.getUint16(end + 10, true);
  const directorySize = view.getUint32(end + 12, true);
  const directoryStart = view.getUint32(end + 16, true);
  if (disk !== 0 || directoryDisk !== 0) throw new ZipError('it is one part of a multi-part archive');
  if (count === 0xffff || directoryStart === 0xffffffff || directorySize === 0xffffffff) {
    throw new ZipError('it is a Zip64 archive, which this page does not read');
  }
  if (directoryStart + directorySize > end) throw new ZipError('its directory lies outside it');

  const files = [];
  let at = directoryStart;
  for (let n = 0; n < count; n++) {
    if (at + CentralBytes > end || view.getUint32(at, true) !== CentralSignature) {
      throw new ZipError('its directory is damaged');
    }
    const flags = view.getUint16(at + 8, true);
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const localStart = view.getUint32(at + 42, true);
    const next = at + CentralBytes + nameLength + extraLength + commentLength;
    if (next > end) throw new ZipError('its directory is damaged');
    const name = Name(bytes.subarray(at + CentralBytes, at + CentralBytes + nameLength), (flags & 0x800) !== 0);
    at = next;
    if (name.endsWith('/')) continue;
    files.push({
      name,
      size,
      Extract: () => Extract(bytes, view, { name, flags, method, crc, packedSize, size, localStart }, directoryStart),
    });
  }
  return files;
}

async function Extract(bytes, view, entry, dataEnd) {
  const { name, flags, method, crc, packedSize, size, localStart } = entry;
  if (flags & 1) throw new ZipError(`${name} is encrypted`);
  if (method !== Stored && method !== Deflated) {
    throw new ZipError(`${name} is packed with method ${method}; only stored and deflated files can be unpacked`);
  }
  if (localStart + LocalBytes > dataEnd || view.getUint32(localStart, true) !== LocalSignature) {
    throw new ZipError(`${name}: its entry is damaged`);
  }
  const start = localStart + LocalBytes + view.getUint16(localStart + 26, true) + view.getUint16(localStart + 28, true);
  if (start + packedSize > dataEnd) throw new ZipError(`${name}: its data lies outside the archive`);
  const packed = bytes.subarray(start, start + packedSize);
  let data;
  if (method === Stored) {
    if (packedSize !== size) throw new ZipError(`${name}: its sizes disagree`);
    data = packed.slice();
  } else {
    data = await Inflate(packed, size, name);
  }
  if (Crc32(data) !== crc) throw new ZipError(`${name} is damaged (its checksum is wrong)`);
  return data;
}

// Unpacks into a buffer of the size the directory states, and no further: a file that
// unpacks to more is refused as it grows.
async function Inflate(packed, size, name) {
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const out = new Uint8Array(size);
  let at = 0;
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch (error) {
      throw new ZipError(`${name} is damaged (${error.message})`);
    }
    if (chunk.done) break;
    if (at + chunk.value.length > size) {
      reader.cancel().catch(() => {});
      throw new ZipError(`${name} unpacks to more than the ${size} bytes its entry states`);
    }
    out.set(chunk.value, at);
    at += chunk.value.length;
  }
  if (at !== size) throw new ZipError(`${name} unpacks to fewer bytes than its entry states`);
  return out;
}
