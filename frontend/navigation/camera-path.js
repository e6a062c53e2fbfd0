import { Quaternion, Vector3 } from 'three';
import { along, halfFov, viewDirection } from '../three-d/camera-moves.js';
import { smooth } from './view-transition.js';

// The camera of a 3D view motion between two captured views ({camera,
// target, up}): the direction from the target turns by the spherical
// interpolation of the rotations that take (0, 0, 1) to each view's
// direction, and the up vector is mixed linearly.
const FORWARD = new Vector3(0, 0, 1);
const MIN_UP_SQUARED = 0.0001;

function rotationOf(view) {
  const direction = viewDirection(view.camera, view.target);
  return new Quaternion().setFromUnitVectors(FORWARD, new Vector3(direction.x, direction.y, direction.z));
}

function mixedUp(from, to, u) {
  const up = new Vector3(
    from.x + (to.x - from.x) * u,
    from.y + (to.y - from.y) * u,
    from.z + (to.z - from.z) * u,
  );
  return up.lengthSq() > MIN_UP_SQUARED ? up.normalize() : null;
}

// Answers (s, t) → {camera, target, up (or null: keep the camera's)} for the
// span view s at time fraction t; fov in degrees.
export function cameraPath(from, to, fov) {
  const start = rotationOf(from);
  const end = rotationOf(to);
  const turned = new Quaternion();
  return (s, t) => {
    const u = smooth(t);
    turned.slerpQuaternions(start, end, u);
    const direction = FORWARD.clone().applyQuaternion(turned);
    const distance = s.span / (2 * Math.tan(halfFov(fov)));
    const up = from.up && to.up ? mixedUp(from.up, to.up, u) : null;
    return { camera: along(s.center, direction, distance), target: { ...s.center }, up: up && { x: up.x, y: up.y, z: up.z } };
  };
}
