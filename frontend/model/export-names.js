import { isDeviceName } from './portable-names.js';

const FORBIDDEN_CHARACTERS = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

function limitLength(text, maxCodePoints, maxBytes) {
  const codePoints = [...text].slice(0, maxCodePoints);
  while (utf8Length(codePoints.join('')) > maxBytes) codePoints.pop();
  return codePoints.join('');
}

// One file or folder name that every file system accepts: no reserved
// characters or device names, bounded in length, never empty, and never
// ending in a dot or blank.
function portableName(text, { fallback, devicePrefix, maxCodePoints, maxBytes }) {
  let name = String(text ?? '').normalize('NFC').replace(FORBIDDEN_CHARACTERS, '-').trim();
  name = limitLength(name, maxCodePoints, maxBytes).replace(/[.\s]+$/u, '');
  if (name === '') name = fallback;
  return isDeviceName(name) ? `${devicePrefix}-${name}` : name;
}

// A folder or file name made from a graph title.
export function exportFolderName(title, suffix) {
  const name = portableName(title, { fallback: 'Untitled graph', devicePrefix: 'Graph', maxCodePoints: 60, maxBytes: 160 });
  return `${name} - ${suffix}`;
}

export function presentationName(title) {
  return exportFolderName(title, 'Presentation');
}

// The name a downloaded copy of an attachment is offered under: its display
// name, as long as a file system allows.
export function downloadFileName(displayName) {
  return portableName(displayName, { fallback: 'file', devicePrefix: 'File', maxCodePoints: 255, maxBytes: 255 });
}
