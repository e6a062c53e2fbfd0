import { svgElement } from '../dom/svg.js';
import { iconSvg } from '../icons/catalog.js';
import { drawnKind } from './drawn-kind.js';
import { visualBox } from './visual.js';

// Glyphs are drawn at the reference size 15 (a 30-unit box centred on the
// origin); the graph view scales them by size / 15.
const GLYPH_BOX = 30;
const HALF = GLYPH_BOX / 2;
const SHAPE_STROKE = { stroke: '#d4e8e1', 'stroke-opacity': '.33', 'stroke-width': '1.5' };

function shapeDescription(shape, color) {
  const paint = { fill: color, ...SHAPE_STROKE };
  if (shape === 'diamond') return { tag: 'path', attributes: { d: 'M 0 -17 L 17 0 L 0 17 L -17 0 Z', ...paint } };
  if (shape === 'square') {
    return { tag: 'rect', attributes: { x: -HALF, y: -HALF, width: GLYPH_BOX, height: GLYPH_BOX, rx: 5, ...paint } };
  }
  return { tag: 'circle', attributes: { r: HALF, ...paint } };
}

// The glyph as data: its element, attributes and, for an icon, the markup inside.
export function nodeGlyphDescription(appearance) {
  const { visual, color, shape } = appearance;
  switch (drawnKind(visual)) {
    case 'image': {
      const box = visualBox(visual, GLYPH_BOX);
      return {
        tag: 'image',
        attributes: {
          class: 'node-visual node-image', href: visual.dataUrl,
          x: -box.width / 2, y: -box.height / 2, width: box.width, height: box.height,
          preserveAspectRatio: 'xMidYMid meet',
        },
      };
    }
    case 'icon':
      return {
        tag: 'svg',
        attributes: {
          class: 'node-visual node-icon', x: -HALF, y: -HALF, width: GLYPH_BOX, height: GLYPH_BOX,
          viewBox: '0 0 24 24', 'data-icon': visual.name,
        },
        markup: iconSvg(visual.name, color),
      };
    default:
      return shapeDescription(shape, color);
  }
}

export function nodeVisualSvg(appearance) {
  const { tag, attributes, markup } = nodeGlyphDescription(appearance);
  const element = svgElement(tag, attributes);
  // iconSvg escapes every value it writes.
  if (markup !== undefined) element.innerHTML = markup;
  return element;
}
