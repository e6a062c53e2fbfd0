// Camera moves of the 3D view on plain {x, y, z} points.
import { extent, middleOfExtent } from '../model/extent.js';

const DEFAULT_FOV = 50;
const MIN_FIT_RADIUS = 50;
const TIMELINE_FIT_MARGIN = 35;
const FIT_DISTANCE_FACTOR = 1.12;
const DEGREES = Math.PI / 180;

const difference = (a, b) => ({ x: a.x - b.x, y: a.y - b.y, z: a.z - b.z });
const length = (v) => Math.hypot(v.x, v.y, v.z);
export const along = (origin, direction, distance) => ({
  x: origin.x + direction.x * distance, y: origin.y + direction.y * distance, z: origin.z + direction.z * distance,
});

// Half the camera's vertical field of view in radians (50 degrees unset).
export function halfFov(fov) {
  return ((fov || DEFAULT_FOV) / 2) * DEGREES;
}

export const isFinitePoint = (point) => Number.isFinite(point.x) && Number.isFinite(point.y) && Number.isFinite(point.z);

// The unit vector from the target toward the camera, or (0, 0, 1) when the
// two coincide.
export function viewDirection(position, target) {
  const offset = difference(position, target);
  const size = length(offset);
  return size > 0 ? { x: offset.x / size, y: offset.y / size, z: offset.z / size } : { x: 0, y: 0, z: 1 };
}

function boxCentre(points) {
  const middle = (axis) => middleOfExtent(extent(points, (point) => point[axis]));
  return { x: middle('x'), y: middle('y'), z: middle('z') };
}

// A camera that frames every node with a finite position, seen from the
// camera's present direction, with `margin` added to the nodes' radius.
// camera: {position, target, fov}; answers {position, lookAt}, or null
// without such a node.
export function framingCamera(nodes, camera, width, height, margin) {
  const points = nodes.filter(isFinitePoint);
  if (points.length === 0) return null;
  const centre = boxCentre(points);
  let farthest = 0;
  for (const point of points) farthest = Math.max(farthest, length(difference(point, centre)));
  const radius = Math.max(MIN_FIT_RADIUS, farthest) + margin;
  const vertical = halfFov(camera.fov);
  const horizontal = Math.atan(Math.tan(vertical) * (width / Math.max(1, height)));
  const distance = (radius / Math.sin(Math.min(vertical, horizontal))) * FIT_DISTANCE_FACTOR;
  return { position: along(centre, viewDirection(camera.position, camera.target), distance), lookAt: centre };
}

// The fit used while the reveal timeline runs, taken at once and from the
// nodes themselves.
export function timelineFitCamera(nodes, camera, width, height) {
  return framingCamera(nodes, camera, width, height, TIMELINE_FIT_MARGIN);
}

// Zooming by factor moves the camera toward the orbit target, without limit.
export function zoomedCameraPosition(position, target, factor) {
  return along(target, difference(position, target), 1 / factor);
}
