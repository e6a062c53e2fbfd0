import * as lucide from 'lucide';
import iconNames from '../../schema/icon-names.json' with { type: 'json' };
import { escapeHtml } from '../dom/escape.js';
import { SVG_NS } from '../dom/svg.js';
import { iconDrawings } from './lucide-names.js';

// The catalogue is the stored name list the back end validates with; the
// drawings come from the pinned lucide under the same names.
const drawings = iconDrawings(lucide);
const knownNames = new Set(iconNames);

export { iconNames };

export function isKnownIcon(name) {
  return typeof name === 'string' && knownNames.has(name);
}

export function searchIcons(query) {
  const needle = String(query ?? '').trim().toLowerCase().replace(/\s+/g, '-');
  return iconNames.filter((name) => name.includes(needle));
}

function drawingMarkup([tag, attributes]) {
  const attributeText = Object.entries(attributes)
    .map(([name, value]) => ` ${name}="${escapeHtml(value)}"`)
    .join('');
  return `<${tag}${attributeText}></${tag}>`;
}

export function iconSvg(name, stroke = 'currentColor') {
  const drawing = isKnownIcon(name) ? drawings.get(name) : undefined;
  if (drawing === undefined) return '';
  return `<svg xmlns="${SVG_NS}" viewBox="0 0 24 24" width="24" height="24" fill="none"`
    + ` stroke="${escapeHtml(stroke)}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"`
    + ` aria-hidden="true">${drawing.map(drawingMarkup).join('')}</svg>`;
}
