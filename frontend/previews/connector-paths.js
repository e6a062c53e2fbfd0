import { svgElement } from '../dom/svg.js';
import { cardConnectorPath, stemPath } from './connectors.js';

// The connector SVG of the previews: the stem from the selection to the
// hub, one path from the hub to each card, and the dot on the selection.
const DOT_RADIUS = 4;

export function createConnectorPaths(svg) {
  let paths = null;
  let placedStem = null;

  function fill(layout) {
    const path = (className) => svgElement('path', { class: className });
    paths = {
      stem: path('preview-stem'),
      cards: layout.cards.map(() => path('preview-link')),
      dot: svgElement('circle', { class: 'preview-dot', r: DOT_RADIUS }),
    };
    placedStem = null;
    svg.replaceChildren(paths.stem, ...paths.cards, paths.dot);
  }

  function placeCards(layout) {
    layout.cards.forEach((rect, offset) => paths.cards[offset]?.setAttribute('d', cardConnectorPath(layout.header, rect)));
  }

  // Writes only when the point or the hub moved: the 3D label loop and
  // every tick place it again, and any write costs a repaint.
  function placeStem(point, header) {
    const key = `${point.x} ${point.y} ${header.x} ${header.y} ${header.width} ${header.height}`;
    if (key === placedStem) return;
    placedStem = key;
    paths.stem.setAttribute('d', stemPath(point, header));
    paths.dot.setAttribute('cx', point.x);
    paths.dot.setAttribute('cy', point.y);
  }

  function clear() {
    paths = null;
    placedStem = null;
    svg.replaceChildren();
  }

  return { fill, placeCards, placeStem, clear };
}
