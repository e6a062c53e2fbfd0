export const SCHEMA_VERSION = 1;
export const defaultNodeSize = 15;
export const maxImageSide = 512;
export const maxImageDataUrlLength = 1_500_000;
export const minNodeSize = 8;
export const maxNodeSize = 36;
export const SHAPES = Object.freeze(['circle', 'diamond', 'square']);

export function isColor(value) {
  return typeof value === 'string' && /^#[0-9a-fA-F]{6}$/.test(value);
}

export function isShape(value) {
  return SHAPES.includes(value);
}
