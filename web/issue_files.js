// An issue from the person's disk: the files picked or dropped (or a folder of them, or a
// .zip holding them), of which the reader's seven data files are taken. Names match without
// regard to case, as on DOS; where a name is there twice, the one nearest the top wins.

import { ReadZip, ZipError } from './zip.js';

export const IssueNames = ['QDR1.DAT', 'QDR2.DAT', 'QDR3.DAT', 'QDR4.DAT', 'QDR5.DAT', 'QDR6.DAT', 'QDR7.DAT'];
export const MaxFileBytes = 16 << 20;     // far beyond any issue's file; a guard, not a limit
export const MaxArchiveBytes = 64 << 20;
const MaxFolderEntries = 4096;
const MaxFolderDepth = 4;

export class IssueError extends Error {}

function Megabytes(bytes) {
  return `${Math.round(bytes / (1 << 20))} MB`;
}

function BaseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

function Depth(path) {
  return path.split('/').filter(Boolean).length;
}

// The candidates ({path, size, Read}) under the seven names, nearest the top first.
export function PickIssueFiles(candidates) {
  const picked = new Map();
  for (const candidate of candidates) {
    const name = BaseName(candidate.path).toUpperCase();
    if (!IssueNames.includes(name)) continue;
    const held = picked.get(name);
    if (!held || Depth(candidate.path) < Depth(held.path)) picked.set(name, candidate);
  }
  return picked;
}

async function ReadFile(file, path) {
  if (file.size > MaxFileBytes) {
    throw new IssueError(`${path} is ${Megabytes(file.size)}; an issue's files are at most ${Megabytes(MaxFileBytes)}`);
  }
  return new Uint8Array(await file.arrayBuffer());
}

async function ZipCandidates(file, path) {
  if (file.size > MaxArchiveBytes) {
    throw new IssueError(`${path} is ${Megabytes(file.size)}; an archive may hold at most ${Megabytes(MaxArchiveBytes)}`);
  }
  let entries;
  try {
    entries = ReadZip(new Uint8Array(await file.arrayBuffer()));
  } catch (error) {
    if (error instanceof ZipError) throw new IssueError(`${path} cannot be read: ${error.message}`);
    throw error;
  }
  return entries.map((entry) => ({
    path: `${path}/${entry.name}`,
    size: entry.size,
    Read: async () => {
      if (entry.size > MaxFileBytes) {
        throw new IssueError(`${entry.name} in ${path} is ${Megabytes(entry.size)}; an issue's files are at most ${Megabytes(MaxFileBytes)}`);
      }
      try {
        return await entry.Extract();
      } catch (error) {
        if (error instanceof ZipError) throw new IssueError(`${path}: ${error.message}`);
        throw error;
      }
    },
  }));
}

// The issue in these files ({file, path}): {files: Map of DOS name to bytes, missing, label}.
export async function IssueFromFiles(items, label) {
  const candidates = [];
  for (const { file, path } of items) {
    if (/\.zip$/i.test(path)) {
      candidates.push(...(await ZipCandidates(file, path)));
    } else {
      candidates.push({ path, size: file.size, Read: () => ReadFile(file, path) });
    }
  }
  const picked = PickIssueFiles(candidates);
  const files = new Map();
  for (const [name, candidate] of picked) files.set(name, await candidate.Read());
  return { files, missing: IssueNames.filter((name) => !files.has(name)), label };
}

// What a file picker gave (a folder picker gives paths below the folder).
export function PickedItems(fileList) {
  return [...fileList].map((file) => ({ file, path: file.webkitRelativePath || file.name }));
}

function ReadEntries(reader) {
  return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
}

function EntryFile(entry) {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

// What was dropped: files, folders (read a few levels down) and archives.
export async function DroppedItems(dataTransfer) {
  const entries = [...dataTransfer.items]
    .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null))
    .filter(Boolean);
  if (!entries.length) return PickedItems(dataTransfer.files);
  const items = [];
  let seen = 0;
  const walk = async (entry, depth) => {
    if (++seen > MaxFolderEntries) throw new IssueError(`what was dropped holds more than ${MaxFolderEntries} files`);
    const path = entry.fullPath.replace(/^\//, '');
    if (entry.isFile) {
      items.push({ file: await EntryFile(entry), path });
      return;
    }
    if (!entry.isDirectory || depth >= MaxFolderDepth) return;
    const reader = entry.createReader();
    for (let batch = await ReadEntries(reader); batch.length; batch = await ReadEntries(reader)) {
      for (const child of batch) await walk(child, depth + 1);
    }
  };
  for (const entry of entries) await walk(entry, 0);
  return items;
}

// A short name for what was opened.
export function ItemsLabel(items) {
  if (items.length === 1) return items[0].path;
  const folders = new Set(items.map((item) => item.path.split('/')[0]));
  return folders.size === 1 && items[0].path.includes('/') ? [...folders][0] : `${items.length} files`;
}
