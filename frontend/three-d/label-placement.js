// Which 3D labels show in a frame and where, so that no two overlap. Each
// label is taken as a box of 156 × 38 pixels whose bottom edge lies 21
// pixels above its node's point; a label too close to an edge of the view
// stays hidden. This runs on every frame for every node, so it works in
// place on flat arrays of numbers, two a node, NaN where there is none.
const HALF_WIDTH = 78;
const BOX_TOP = 59;
const BOX_BOTTOM = 21;
const SIDE_MARGIN = 18;
const TOP_MARGIN = 40;
const BOTTOM_MARGIN = 12;
// The style sheet puts the label's bottom edge at its top coordinate.
const LABEL_LIFT = 20;

// The normalised device coordinates of a point under a view-projection
// matrix given as its 16 elements in column-major order (three's order),
// written into `out`.
export function projectToNdc(m, { x, y, z }, out = {}) {
  const w = m[3] * x + m[7] * y + m[11] * z + m[15];
  out.x = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
  out.y = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
  out.z = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
  return out;
}

// A projection is drawn when it is finite and lies between the near and
// the far plane.
function isDrawn(ndc) {
  return Number.isFinite(ndc.x) && Number.isFinite(ndc.y) && Number.isFinite(ndc.z) && ndc.z >= -1 && ndc.z <= 1;
}

const screenX = (ndc, width) => ((ndc.x + 1) * width) / 2;
const screenY = (ndc, height) => ((1 - ndc.y) * height) / 2;

// The pixel point of a projected position in a view of width × height, or
// null when it is not drawn; the previews point at the selection by it.
export function screenPointOfNdc(ndc, width, height) {
  return ndc && isDrawn(ndc) ? { x: screenX(ndc, width), y: screenY(ndc, height) } : null;
}

// Writes into `points` the pixel point of each node whose label may show
// (`shows`, in node order), NaN for the others and for a node whose
// position or projection is not drawn.
export function projectLabelPoints(matrix, nodes, shows, width, height, points) {
  const ndc = {};
  for (let index = 0; index < nodes.length; index += 1) {
    const at = index * 2;
    points[at] = NaN;
    points[at + 1] = NaN;
    if (shows[index] !== true || !isDrawn(projectToNdc(matrix, nodes[index], ndc))) continue;
    points[at] = screenX(ndc, width);
    points[at + 1] = screenY(ndc, height);
  }
  return points;
}

function isInside(x, y, width, height) {
  return x > SIDE_MARGIN && x < width - SIDE_MARGIN && y > TOP_MARGIN && y < height - BOTTOM_MARGIN;
}

// placed: the boxes placed so far, four numbers each (left, right, top,
// bottom); boxes overlap only when they intersect strictly on all sides.
function overlapsPlaced(placed, left, right, top, bottom) {
  for (let at = 0; at < placed.length; at += 4) {
    if (left < placed[at + 1] && right > placed[at] && top < placed[at + 3] && bottom > placed[at + 2]) return true;
  }
  return false;
}

// points: the nodes' pixel points (projectLabelPoints); selectedIndex: the
// selected node's index, or −1. Writes into `placements` the left and top
// of each label that shows, NaN for each that hides. The selected label is
// visited first: it shows even over others, and the labels placed after it
// keep clear of it.
export function placeLabels(points, selectedIndex, width, height, placements = new Float64Array(points.length)) {
  placements.fill(NaN);
  const placed = [];
  const visit = (index, always) => {
    const x = points[index * 2];
    const y = points[index * 2 + 1];
    if (!isInside(x, y, width, height)) return;
    const left = x - HALF_WIDTH;
    const right = x + HALF_WIDTH;
    const top = y - BOX_TOP;
    const bottom = y - BOX_BOTTOM;
    if (!always && overlapsPlaced(placed, left, right, top, bottom)) return;
    placed.push(left, right, top, bottom);
    placements[index * 2] = x;
    placements[index * 2 + 1] = y - LABEL_LIFT;
  };
  if (selectedIndex >= 0) visit(selectedIndex, true);
  for (let index = 0; index < points.length / 2; index += 1) if (index !== selectedIndex) visit(index, false);
  return placements;
}
