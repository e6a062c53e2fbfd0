// Which 3D labels show in a frame and where, so that no two overlap. Each
// label is taken as a box of 156 × 38 pixels whose bottom edge lies 21
// pixels above its node's point; a label too close to an edge of the view
// stays hidden.
const HALF_WIDTH = 78;
const BOX_TOP = 59;
const BOX_BOTTOM = 21;
const SIDE_MARGIN = 18;
const TOP_MARGIN = 40;
const BOTTOM_MARGIN = 12;
// The style sheet puts the label's bottom edge at its top coordinate.
const LABEL_LIFT = 20;

// The pixel point of a projected position (normalised device coordinates)
// in a view of width × height; null when it is not finite or lies in front
// of the near plane or beyond the far one.
export function screenPointOfNdc(ndc, width, height) {
  if (!ndc || ![ndc.x, ndc.y, ndc.z].every(Number.isFinite)) return null;
  if (ndc.z < -1 || ndc.z > 1) return null;
  return { x: ((ndc.x + 1) * width) / 2, y: ((1 - ndc.y) * height) / 2 };
}

function labelBox(point) {
  return { left: point.x - HALF_WIDTH, right: point.x + HALF_WIDTH, top: point.y - BOX_TOP, bottom: point.y - BOX_BOTTOM };
}

function isInside(point, width, height) {
  return point.x > SIDE_MARGIN && point.x < width - SIDE_MARGIN && point.y > TOP_MARGIN && point.y < height - BOTTOM_MARGIN;
}

function overlaps(box, other) {
  return box.left < other.right && box.right > other.left && box.top < other.bottom && box.bottom > other.top;
}

// The selected candidate first, then the rest in their order.
function visitingOrder(candidates) {
  const selected = candidates.filter((candidate) => candidate.selected);
  return [...selected, ...candidates.filter((candidate) => !candidate.selected)];
}

// candidates: {id, selected, point} in node order, point the node's pixel
// point or null. Answers the shown labels as a map id → {left, top}; every
// other label is hidden. The selected label shows even over others, and the
// labels placed after it keep clear of it.
export function placeLabels(candidates, width, height) {
  const placed = [];
  const shown = new Map();
  for (const { id, selected, point } of visitingOrder(candidates)) {
    if (!point || !isInside(point, width, height)) continue;
    const box = labelBox(point);
    if (!selected && placed.some((other) => overlaps(box, other))) continue;
    placed.push(box);
    shown.set(id, { left: point.x, top: point.y - LABEL_LIFT });
  }
  return shown;
}
