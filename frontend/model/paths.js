import { isDeviceName } from './portable-names.js';

const ASSET_PATH = /^assets\/[A-Za-z0-9._/-]+$/;

export function isAssetPath(value) {
  if (typeof value !== 'string' || !ASSET_PATH.test(value)) return false;
  return value.split('/').every((part) => part !== '' && part !== '.' && part !== '..');
}

function isPortableSegment(segment) {
  return !isDeviceName(segment) && !/[. ]$/.test(segment) && segment.length <= 255;
}

// The checks a presentation ZIP needs before it is written, so that it
// unpacks on every system: safe and portable segments, and no two paths that
// would land on one file or where a file has to be a folder.
export function checkPortablePaths(document) {
  const seen = new Map([['assets', { written: 'assets', folder: true }]]);
  for (const attachment of document.attachments) {
    const path = attachment.path;
    if (!isAssetPath(path)) throw new Error(`Unsafe attachment path: ${path}`);
    const segments = path.split('/');
    for (let count = 1; count <= segments.length; count += 1) {
      if (!isPortableSegment(segments[count - 1])) throw new Error(`Attachment path is not portable: ${path}`);
      const prefix = segments.slice(0, count).join('/');
      const folder = count < segments.length;
      const key = prefix.toLowerCase();
      const earlier = seen.get(key);
      if (earlier === undefined) {
        seen.set(key, { written: prefix, folder });
      } else if (earlier.written !== prefix || !earlier.folder || !folder) {
        throw new Error(`Attachment paths collide: ${earlier.written} and ${path}`);
      }
    }
  }
}
