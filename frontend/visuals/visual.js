import { maxImageDataUrlLength, maxImageSide } from '../model/constants.js';
import { codePointLength, isIntegerInRange, isPlainObject } from '../model/values.js';
import { isKnownIcon } from '../icons/catalog.js';

const PNG_DATA_URL = /^data:image\/png;base64,[A-Za-z0-9+/]+={0,2}$/;

function hasExactlyKeys(object, keys) {
  const own = Object.keys(object);
  return own.length === keys.length && keys.every((key) => Object.hasOwn(object, key));
}

function isImageDataUrl(value) {
  return typeof value === 'string' && PNG_DATA_URL.test(value) && codePointLength(value) <= maxImageDataUrlLength;
}

export function isValidVisual(value) {
  if (!isPlainObject(value)) return false;
  switch (value.kind) {
    case 'shape':
      return hasExactlyKeys(value, ['kind']);
    case 'icon':
      return hasExactlyKeys(value, ['kind', 'name']) && isKnownIcon(value.name);
    case 'image':
      return hasExactlyKeys(value, ['kind', 'dataUrl', 'width', 'height'])
        && isImageDataUrl(value.dataUrl)
        && isIntegerInRange(value.width, 1, maxImageSide)
        && isIntegerInRange(value.height, 1, maxImageSide);
    default:
      return false;
  }
}

// Shrinks to fit within limit × limit keeping the aspect ratio; never enlarges.
export function fitImageSize(width, height, limit = maxImageSide) {
  const factor = Math.min(1, limit / Math.max(width, height));
  return {
    width: Math.max(1, Math.round(width * factor)),
    height: Math.max(1, Math.round(height * factor)),
  };
}

// An image keeps its aspect ratio with its longer side equal to size.
export function visualBox(visual, size) {
  if (visual?.kind !== 'image') return { width: size, height: size };
  const longer = Math.max(visual.width, visual.height);
  return { width: (size * visual.width) / longer, height: (size * visual.height) / longer };
}
