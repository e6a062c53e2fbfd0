import { escapeHtml } from '../dom/escape.js';
import { iconSvg } from '../icons/catalog.js';
import { drawnKind } from './drawn-kind.js';

// The small inline symbol of a node in lists, hidden from assistive technology.
export function visualSymbolHtml(appearance) {
  const { visual, color, shape } = appearance;
  switch (drawnKind(visual)) {
    case 'icon':
      return `<span class="entity-symbol node-visual-symbol" style="color: ${escapeHtml(color)}" aria-hidden="true">`
        + `${iconSvg(visual.name)}</span>`;
    case 'image':
      return `<span class="entity-symbol node-visual-symbol" style="color: ${escapeHtml(color)}" aria-hidden="true">`
        + `<img src="${escapeHtml(visual.dataUrl)}" alt=""></span>`;
    default:
      return `<span class="entity-symbol ${escapeHtml(shape)}" style="--swatch: ${escapeHtml(color)}" aria-hidden="true">`
        + '<i></i></span>';
  }
}
