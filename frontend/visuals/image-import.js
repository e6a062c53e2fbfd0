import { fitImageSize, isValidVisual } from './visual.js';

const NOT_AN_IMAGE = 'Choose an image file, such as PNG, JPEG, WebP, GIF, or SVG.';
const NOT_OPENED = 'This image could not be opened. Try a PNG or JPEG file.';
const NO_CANVAS = 'This browser could not resize the image.';
const TOO_LARGE = 'This image could not be resized. Try a smaller PNG or JPEG file.';

// The browser's side of the import: an object URL for the picked file, an
// image element loaded from it, and a canvas that redraws it as PNG.
export const browserImageEnvironment = {
  createObjectURL: (file) => URL.createObjectURL(file),
  revokeObjectURL: (url) => URL.revokeObjectURL(url),
  loadImage(url) {
    return new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = () => reject(new Error(NOT_OPENED));
      image.src = url;
    });
  },
  // The PNG data URL of the image drawn at size, or null without a 2D context.
  drawPng(image, size) {
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext('2d');
    if (!context) return null;
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(image, 0, 0, size.width, size.height);
    return canvas.toDataURL('image/png');
  },
};

function naturalSize(image) {
  const { naturalWidth: width, naturalHeight: height } = image;
  return width > 0 && height > 0 ? { width, height } : { width: 1, height: 1 };
}

// Turns a picked picture into an image visual of at most 512 pixels a side.
// The object URL is released whatever happens.
export async function importNodeImage(file, environment = browserImageEnvironment) {
  if (!file || typeof file.type !== 'string' || !file.type.startsWith('image/')) throw new Error(NOT_AN_IMAGE);
  const url = environment.createObjectURL(file);
  try {
    const image = await environment.loadImage(url).catch(() => {
      throw new Error(NOT_OPENED);
    });
    const natural = naturalSize(image);
    const size = fitImageSize(natural.width, natural.height);
    const dataUrl = environment.drawPng(image, size);
    if (dataUrl === null) throw new Error(NO_CANVAS);
    const visual = { kind: 'image', dataUrl, width: size.width, height: size.height };
    if (!isValidVisual(visual)) throw new Error(TOO_LARGE);
    return visual;
  } finally {
    environment.revokeObjectURL(url);
  }
}
