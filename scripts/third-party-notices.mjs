// The licence notices of the npm packages that a bundle contains, read from
// each package's own package.json and licence file.
import { readdir, readFile } from 'node:fs/promises';
import { join, relative, sep } from 'node:path';

const LICENCE_FILE = /^(licen[cs]e|copying)(\.(md|txt))?$/i;

// The package folder of a bundled file: node_modules/<name> or
// node_modules/@scope/<name>, the innermost one for nested packages.
export function packageFolderOf(file) {
  const parts = file.split(/[\\/]/);
  const at = parts.lastIndexOf('node_modules');
  if (at < 0 || at + 1 >= parts.length) return null;
  const length = parts[at + 1].startsWith('@') ? 3 : 2;
  return parts.slice(0, at + length).join('/');
}

async function licenceText(folder) {
  const names = (await readdir(folder)).filter((name) => LICENCE_FILE.test(name)).sort();
  if (names.length === 0) throw new Error(`No licence file in ${folder}`);
  return (await readFile(join(folder, names[0]), 'utf8')).trim();
}

async function noticeOf(root, folder) {
  const manifest = JSON.parse(await readFile(join(root, folder, 'package.json'), 'utf8'));
  return {
    name: manifest.name,
    version: manifest.version,
    license: manifest.license ?? null,
    text: await licenceText(join(root, folder)),
  };
}

// One notice per bundled package, ordered by name.
export async function thirdPartyNotices(root, bundledFiles) {
  const folders = new Set();
  for (const file of bundledFiles) {
    const folder = packageFolderOf(relative(root, join(root, file)).split(sep).join('/'));
    if (folder !== null) folders.add(folder);
  }
  const notices = await Promise.all([...folders].map((folder) => noticeOf(root, folder)));
  return notices.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}
