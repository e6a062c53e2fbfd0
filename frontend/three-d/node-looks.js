import { iconSvg, isKnownIcon } from '../icons/catalog.js';
import { drawnKind } from '../visuals/drawn-kind.js';
import { visualBox } from '../visuals/visual.js';
import { blend3DColor } from './fading.js';

// What each 3D node object looks like, as data: a sprite for an icon or an
// image, else a lit mesh of the node's shape. Sizes are given for the
// reference size 15.
const REFERENCE_SIZE = 15;
const SPRITE_SIDE = 16;
const SELECTED_SCALE = 1.3;
const ICON_TEXTURE_SIDE = 256;
const MESH_KINDS = { diamond: 'octahedron', square: 'box' };

export const SELECTED_EMISSIVE = '#b56e0c';
export const RESTING_EMISSIVE = '#dceaf2';
export const EMISSIVE_INTENSITY = 0.12;

// The catalogue icon drawn in white at 256 × 256, so that the sprite's
// colour tints it; a UTF-8 SVG data URL.
export function iconTextureUrl(name) {
  const svg = iconSvg(name, '#ffffff').replace('width="24" height="24"', `width="${ICON_TEXTURE_SIDE}" height="${ICON_TEXTURE_SIDE}"`);
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

// An icon outside the catalogue has no drawing: the node keeps its shape.
function spriteSource(visual) {
  const kind = drawnKind(visual);
  if (kind === 'image') return { texture: visual.dataUrl, tinted: false };
  if (kind === 'icon' && isKnownIcon(visual.name)) return { texture: iconTextureUrl(visual.name), tinted: true };
  return null;
}

// appearance: the node's effective appearance; fade: its fade factor.
export function nodeObjectDescription(appearance, { selected, fade }) {
  const enlarge = selected ? SELECTED_SCALE : 1;
  const scale = (appearance.size / REFERENCE_SIZE) * enlarge;
  const source = spriteSource(appearance.visual);
  if (source) {
    const box = visualBox(appearance.visual, SPRITE_SIDE * scale);
    return {
      kind: 'sprite',
      texture: source.texture,
      color: source.tinted ? appearance.color : '#ffffff',
      width: box.width,
      height: box.height,
      opacity: fade,
    };
  }
  return {
    kind: MESH_KINDS[appearance.shape] ?? 'sphere',
    color: blend3DColor(appearance.color, fade),
    emissive: selected ? SELECTED_EMISSIVE : RESTING_EMISSIVE,
    emissiveIntensity: EMISSIVE_INTENSITY,
    scale,
  };
}
