import { halfFov } from '../three-d/camera-moves.js';

// View motions planned on span views: {center {x, y, z}, span}, the world
// point in the middle of the screen and the world height shown. A 2D
// viewport and a 3D camera both reduce to one, so that one plan serves both.
const NEAR_MS = 650;
const FAR_MS = 1100;
const FAR_SHARE = 0.65;
const CONTEXT_MARGIN = 1.5;
const VIA_CONTEXT_WIDENING = 1.12;
const OUT_END = 0.4;
const HOLD_END = 0.52;

// A captured 2D view {viewport, width, height} in a host of the given size;
// a view without a recorded size counts as taken in this host.
export function spanView2D({ viewport, width, height }, host) {
  const { x, y, k } = viewport;
  return {
    center: { x: ((width || host.width) / 2 - x) / k, y: ((height || host.height) / 2 - y) / k, z: 0 },
    span: host.height / k,
  };
}

// A captured 3D view {camera, target}; fov in degrees.
export function spanView3D({ camera, target }, fov) {
  const distance = Math.hypot(camera.x - target.x, camera.y - target.y, camera.z - target.z);
  return { center: { ...target }, span: distance * 2 * Math.tan(halfFov(fov)) };
}

export function smooth(x) {
  return x * x * (3 - 2 * x);
}

// Centres move in a straight line; spans change geometrically, so that a
// zoom feels even all the way.
export function mix(a, b, t) {
  const lerp = (axis) => a.center[axis] + (b.center[axis] - a.center[axis]) * t;
  return {
    center: { x: lerp('x'), y: lerp('y'), z: lerp('z') },
    span: Math.exp((1 - t) * Math.log(a.span) + t * Math.log(b.span)),
  };
}

function isSameView(from, to, distance) {
  return distance < to.span / 1000 && Math.abs(Math.log(from.span / to.span)) < 0.001;
}

// The view that shows both ends of a long move: between them, wide enough
// for both (aspect = host width / host height).
function contextOf(from, to, d, aspect, viaContext) {
  const span = Math.max(
    from.span,
    to.span,
    (CONTEXT_MARGIN * d.x) / Math.max(0.1, aspect),
    CONTEXT_MARGIN * d.y,
    CONTEXT_MARGIN * d.z,
  );
  return {
    center: {
      x: (from.center.x + to.center.x) / 2,
      y: (from.center.y + to.center.y) / 2,
      z: (from.center.z + to.center.z) / 2,
    },
    span: viaContext ? span * VIA_CONTEXT_WIDENING : span,
  };
}

// A near move goes straight; a far one (or one passing over steps) first
// pulls out to a view of both ends, holds there a moment and goes in again.
// Answers {duration (ms), context (or null), at(t)} with at giving the span
// view at the time fraction t.
export function planViewTransition(from, to, aspect, viaContext = false) {
  const d = {
    x: Math.abs(to.center.x - from.center.x),
    y: Math.abs(to.center.y - from.center.y),
    z: Math.abs(to.center.z - from.center.z),
  };
  const distance = Math.hypot(d.x, d.y, d.z);
  const same = isSameView(from, to, distance);
  const throughContext = viaContext || distance > FAR_SHARE * Math.min(from.span, to.span);
  const context = throughContext ? contextOf(from, to, d, aspect, viaContext) : null;
  let duration = context ? FAR_MS : NEAR_MS;
  if (same && !viaContext) duration = 0;
  function at(t) {
    if (t >= 1) return to;
    if (t <= 0) return from;
    if (!context) return mix(from, to, smooth(t));
    if (t < OUT_END) return mix(from, context, smooth(t / OUT_END));
    if (t < HOLD_END) return context;
    return mix(context, to, smooth((t - HOLD_END) / (1 - HOLD_END)));
  }
  return { duration, context, at };
}
