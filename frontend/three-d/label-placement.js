// Which 3D labels show in a frame and where, so that no two overlap. Each
// label is taken as a box of 156 × 38 pixels whose bottom edge lies 21
// pixels above its node's point; a label too close to an edge of the view
// stays hidden. This runs on every frame for every node, so it keeps to
// plain loops and flat arrays.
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
  if (!ndc || !(Number.isFinite(ndc.x) && Number.isFinite(ndc.y) && Number.isFinite(ndc.z))) return null;
  if (ndc.z < -1 || ndc.z > 1) return null;
  return { x: ((ndc.x + 1) * width) / 2, y: ((1 - ndc.y) * height) / 2 };
}

// The normalised device coordinates of a point under a view-projection
// matrix given as its 16 elements in column-major order (three's order).
export function projectToNdc(m, { x, y, z }) {
  const w = m[3] * x + m[7] * y + m[11] * z + m[15];
  return {
    x: (m[0] * x + m[4] * y + m[8] * z + m[12]) / w,
    y: (m[1] * x + m[5] * y + m[9] * z + m[13]) / w,
    z: (m[2] * x + m[6] * y + m[10] * z + m[14]) / w,
  };
}

function isInside(point, width, height) {
  return point.x > SIDE_MARGIN && point.x < width - SIDE_MARGIN && point.y > TOP_MARGIN && point.y < height - BOTTOM_MARGIN;
}

// placed: the boxes placed so far, four numbers each (left, right, top,
// bottom); boxes overlap only when they intersect strictly on all sides.
function overlapsPlaced(placed, left, right, top, bottom) {
  for (let at = 0; at < placed.length; at += 4) {
    if (left < placed[at + 1] && right > placed[at] && top < placed[at + 3] && bottom > placed[at + 2]) return true;
  }
  return false;
}

// candidates: {selected, point} in node order, point the node's pixel
// point or null. Answers, in the same order, {left, top} for each label
// that shows and null for each that hides. The selected candidate is
// visited first: it shows even over others, and the labels placed after it
// keep clear of it.
export function placeLabels(candidates, width, height) {
  const placements = new Array(candidates.length).fill(null);
  const placed = [];
  const visit = (index, always) => {
    const { point } = candidates[index];
    if (!point || !isInside(point, width, height)) return;
    const left = point.x - HALF_WIDTH;
    const right = point.x + HALF_WIDTH;
    const top = point.y - BOX_TOP;
    const bottom = point.y - BOX_BOTTOM;
    if (!always && overlapsPlaced(placed, left, right, top, bottom)) return;
    placed.push(left, right, top, bottom);
    placements[index] = { left: point.x, top: point.y - LABEL_LIFT };
  };
  for (let index = 0; index < candidates.length; index += 1) if (candidates[index].selected) visit(index, true);
  for (let index = 0; index < candidates.length; index += 1) if (!candidates[index].selected) visit(index, false);
  return placements;
}
