import { extent, middleOfExtent } from '../model/extent.js';
import { along, framingCamera, halfFov, viewDirection } from '../three-d/camera-moves.js';

// Where ordered navigation takes the view: the overview of the whole graph
// (contextView) and a view that frames the selection beside its previews
// (focusView). Both start from the current captured view (`current`: {mode,
// viewport, width, height} and in 3D {camera, target, up}) and answer a new
// one; `host` is {width, height}, `fov` the 3D camera's field of view.
const OVERVIEW_MAX_SCALE = 1.32;
const OVERVIEW_INSET = 100;
const OVERVIEW_MARGIN_X = 180;
const OVERVIEW_MARGIN_Y = 140;
const OVERVIEW_RADIUS_MARGIN = 60;
const FOCUS_MAX_SCALE = 1.55;
const FOCUS_MARGIN_X = 140;
const FOCUS_MARGIN_Y = 100;
const FOCUS_RADIUS_MARGIN = 65;
const PREVIEW_CLEARANCE = 24;
const MIN_USABLE = 100;
const STACKED_SIDE_INSET = 64;

const zOf = (point) => (Number.isFinite(point.z) ? point.z : 0);

function middleOf(points) {
  const x = extent(points, (point) => point.x);
  const y = extent(points, (point) => point.y);
  return {
    x: middleOfExtent(x),
    y: middleOfExtent(y),
    z: middleOfExtent(extent(points, zOf)),
    width: x.max - x.min,
    height: y.max - y.min,
  };
}

// The 2D viewport that puts the graph point c in the middle of the host.
function centredViewport(c, k, host) {
  return { x: host.width / 2 - c.x * k, y: host.height / 2 - c.y * k, k };
}

const is3DView = (view) => view.mode === '3d' && view.camera !== undefined;

// points: the nodes of the current mode; those with a coordinate that is
// not finite (z too in 3D) are left out.
export function contextView(current, { points, host, fov }) {
  const in3D = current.mode === '3d';
  const finite = points.filter((point) => Number.isFinite(point.x) && Number.isFinite(point.y)
    && (!in3D || Number.isFinite(point.z)));
  if (finite.length === 0 || host.width === 0 || host.height === 0) return current;
  if (in3D) {
    if (!is3DView(current)) return current;
    const framed = framingCamera(finite, { position: current.camera, target: current.target, fov }, host.width, host.height,
      OVERVIEW_RADIUS_MARGIN);
    return { ...current, camera: framed.position, target: framed.lookAt };
  }
  const box = middleOf(finite);
  const k = Math.min(
    OVERVIEW_MAX_SCALE,
    Math.max(1, host.width - OVERVIEW_INSET) / (box.width + OVERVIEW_MARGIN_X),
    Math.max(1, host.height - OVERVIEW_INSET) / (box.height + OVERVIEW_MARGIN_Y),
  );
  return { ...current, viewport: centredViewport(box, k, host) };
}

// The room the previews leave: their reach from the host's edges, taken
// from the preview layout of the first page (header, card and tiles).
export function usableArea(layout, host) {
  const boxes = [...layout.cards, layout.previous, layout.next].filter(Boolean);
  const side = Math.max(layout.header.x + layout.header.width, ...boxes.map((box) => host.width - box.x)) + PREVIEW_CLEARANCE;
  const vertical = Math.max(layout.header.y + layout.header.height, ...boxes.map((box) => host.height - box.y))
    + PREVIEW_CLEARANCE;
  if (layout.sideBySide) {
    return { width: Math.max(MIN_USABLE, host.width - 2 * side), height: Math.max(MIN_USABLE, host.height - MIN_USABLE) };
  }
  return {
    width: Math.max(MIN_USABLE, host.width - STACKED_SIDE_INSET),
    height: Math.max(MIN_USABLE, host.height - 2 * vertical),
  };
}

// ends: the selection's two end points (a node is both), size: the larger
// effective size of the two, layout: the preview layout of page 0.
export function focusView(current, { ends: [a, b], size, layout, host, fov }) {
  const usable = usableArea(layout, host);
  const c = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, z: (zOf(a) + zOf(b)) / 2 };
  if (current.mode === '3d') {
    if (!is3DView(current)) return current;
    const radius = Math.hypot(a.x - b.x, a.y - b.y, zOf(a) - zOf(b)) / 2 + size + FOCUS_RADIUS_MARGIN;
    const framing = Math.max(host.height / FOCUS_MAX_SCALE, (2 * radius * host.height) / Math.min(usable.width, usable.height));
    const distance = framing / (2 * Math.tan(halfFov(fov))) + radius;
    return { ...current, camera: along(c, viewDirection(current.camera, current.target), distance), target: c };
  }
  const k = Math.min(
    FOCUS_MAX_SCALE,
    usable.width / (Math.abs(a.x - b.x) + 2 * size + FOCUS_MARGIN_X),
    usable.height / (Math.abs(a.y - b.y) + 2 * size + FOCUS_MARGIN_Y),
  );
  return { ...current, viewport: centredViewport(c, k, host) };
}
