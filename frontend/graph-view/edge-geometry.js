// Where an edge's line, arrow and label go between two node centres.
const ARROW_GAP = 6;
const ARROW_LENGTH = 10;
const ARROW_HALF_WIDTH = 4;
const LABEL_RISE = 8;

// The distance from a node's centre to just outside its drawn glyph.
export function nodeRadius(size) {
  return (size * 17) / 15;
}

// The closed arrow triangle whose tip stops short of the target's glyph.
export function arrowPath(source, target, targetSize) {
  const dx = target.x - source.x;
  const dy = target.y - source.y;
  const length = Math.hypot(dx, dy) || 1;
  const ux = dx / length;
  const uy = dy / length;
  const inset = nodeRadius(targetSize) + ARROW_GAP;
  const tipX = target.x - ux * inset;
  const tipY = target.y - uy * inset;
  const baseX = tipX - ARROW_LENGTH * ux;
  const baseY = tipY - ARROW_LENGTH * uy;
  const px = -uy * ARROW_HALF_WIDTH;
  const py = ux * ARROW_HALF_WIDTH;
  return `M ${tipX} ${tipY} L ${baseX + px} ${baseY + py} L ${baseX - px} ${baseY - py} Z`;
}

export function edgeLabelPoint(source, target) {
  return { x: (source.x + target.x) / 2, y: (source.y + target.y) / 2 - LABEL_RISE };
}
