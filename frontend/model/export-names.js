import { isDeviceName } from './portable-names.js';

const MAX_NAME_CODE_POINTS = 60;
const MAX_NAME_BYTES = 160;
const FORBIDDEN_CHARACTERS = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

function limitLength(text) {
  const codePoints = [...text].slice(0, MAX_NAME_CODE_POINTS);
  while (utf8Length(codePoints.join('')) > MAX_NAME_BYTES) codePoints.pop();
  return codePoints.join('');
}

// A folder or file name made from a graph title that every file system
// accepts: no reserved characters or device names, bounded in length, never
// empty, and never ending in a dot or blank.
export function exportFolderName(title, suffix) {
  let name = String(title ?? '').normalize('NFC').replace(FORBIDDEN_CHARACTERS, '-').trim();
  name = limitLength(name).replace(/[.\s]+$/u, '');
  if (name === '') name = 'Untitled graph';
  if (isDeviceName(name)) name = `Graph-${name}`;
  return `${name} - ${suffix}`;
}

export function presentationName(title) {
  return exportFolderName(title, 'Presentation');
}
