import { Vector3 } from 'three';
import { screenPointOfNdc } from '../three-d/label-placement.js';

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

// Projects the middle through the camera, its world matrix updated first;
// null without a camera, off the finite numbers or outside the depth range.
export function screenPoint3D(ends, camera, width, height) {
  if (!ends || !ends[0] || !ends[1] || !camera) return null;
  const mid = middle(ends[0], ends[1], ['x', 'y', 'z']);
  if (![mid.x, mid.y, mid.z].every(Number.isFinite)) return null;
  camera.updateMatrixWorld();
  return screenPointOfNdc(new Vector3(mid.x, mid.y, mid.z).project(camera), width, height);
}

// Whether a point is inside the host.
export function pointInHost(point, width, height) {
  return point !== null && Number.isFinite(point.x) && Number.isFinite(point.y)
    && point.x >= 0 && point.x <= width && point.y >= 0 && point.y <= height;
}
