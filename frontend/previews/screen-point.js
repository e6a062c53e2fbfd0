// Where the selection shows in the graph host: the middle of its ends (a
// node is both ends), from the 2D simulation nodes and viewport or from the
// 3D nodes and camera.

// The two ids whose middle the selection shows at, or null.
export function selectionEnds(selection, edgeOf) {
  if (!selection) return null;
  if (selection.kind === 'node') return [selection.id, selection.id];
  const edge = edgeOf(selection.id);
  return edge ? [edge.sourceId, edge.targetId] : null;
}

function middle(a, b, axes) {
  return Object.fromEntries(axes.map((axis) => [axis, (a[axis] + b[axis]) / 2]));
}

export function screenPoint2D(ends, viewport) {
  if (!ends || !ends[0] || !ends[1]) return null;
  const mid = middle(ends[0], ends[1], ['x', 'y']);
  return { x: mid.x * viewport.k + viewport.x, y: mid.y * viewport.k + viewport.y };
}

// Column-major 4 × 4 matrices, as three keeps them.
function transform(elements, [x, y, z, w]) {
  const e = elements;
  return [
    e[0] * x + e[4] * y + e[8] * z + e[12] * w,
    e[1] * x + e[5] * y + e[9] * z + e[13] * w,
    e[2] * x + e[6] * y + e[10] * z + e[14] * w,
    e[3] * x + e[7] * y + e[11] * z + e[15] * w,
  ];
}

// Projects through the camera's view (its world matrix inverted) and
// projection matrices; null off the finite numbers or outside the depth
// range [−1, 1].
export function screenPoint3D(ends, camera, width, height) {
  if (!ends || !ends[0] || !ends[1] || !camera) return null;
  const mid = middle(ends[0], ends[1], ['x', 'y', 'z']);
  if (![mid.x, mid.y, mid.z].every(Number.isFinite)) return null;
  const view = transform(camera.viewElements, [mid.x, mid.y, mid.z, 1]);
  const [cx, cy, cz, cw] = transform(camera.projectionElements, view);
  const ndc = { x: cx / cw, y: cy / cw, z: cz / cw };
  if (![ndc.x, ndc.y, ndc.z].every(Number.isFinite) || ndc.z < -1 || ndc.z > 1) return null;
  return { x: ((ndc.x + 1) * width) / 2, y: ((1 - ndc.y) * height) / 2 };
}

// Whether a point is inside the host.
export function pointInHost(point, width, height) {
  return point !== null && Number.isFinite(point.x) && Number.isFinite(point.y)
    && point.x >= 0 && point.x <= width && point.y >= 0 && point.y <= height;
}
