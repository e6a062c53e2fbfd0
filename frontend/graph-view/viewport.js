import { extent, middleOfExtent } from '../model/extent.js';

// The 2D viewport {x, y, k}: a graph point (px, py) shows at
// (px·k + x, py·k + y) in host pixels.
export const MIN_SCALE = 0.25;
export const MAX_SCALE = 3.5;
export const BUTTON_ZOOM = 1.23;

const FIT_MAX_SCALE = 1.32;
const FIT_MIN_SCALE = 0.36;
const FIT_MARGIN_X = 140;
const FIT_MARGIN_Y = 120;
const FIT_MIN_WIDTH = 180;
const FIT_MIN_HEIGHT = 150;

export function clampScale(k) {
  return Math.min(MAX_SCALE, Math.max(MIN_SCALE, k));
}

// The viewport that centres every point in a host of width × height; null
// while the host has no size, so that a hidden host keeps the old view.
export function fitViewport(points, width, height) {
  if (width === 0 || height === 0) return null;
  if (points.length === 0) return { x: width / 2, y: height / 2, k: 1 };
  const x = extent(points, (point) => point.x);
  const y = extent(points, (point) => point.y);
  const fitting = Math.min(
    (width - FIT_MARGIN_X) / Math.max(FIT_MIN_WIDTH, x.max - x.min),
    (height - FIT_MARGIN_Y) / Math.max(FIT_MIN_HEIGHT, y.max - y.min),
  );
  const k = Math.min(FIT_MAX_SCALE, Math.max(FIT_MIN_SCALE, fitting));
  return { x: width / 2 - k * middleOfExtent(x), y: height / 2 - k * middleOfExtent(y), k };
}

// Zooms by factor about the host point (cx, cy), which stays where it is.
export function zoomAbout(viewport, factor, cx, cy) {
  const k = clampScale(viewport.k * factor);
  const ratio = k / viewport.k;
  return { x: cx - (cx - viewport.x) * ratio, y: cy - (cy - viewport.y) * ratio, k };
}

// A wheel turned towards the user zooms in; any other turn, a purely
// horizontal one included, zooms out.
export function wheelZoomFactor(deltaY) {
  return deltaY < 0 ? 1.1 : 0.9;
}

export function panViewport(viewport, dx, dy) {
  return { x: viewport.x + dx, y: viewport.y + dy, k: viewport.k };
}

// The graph point under a client position, given the drawing's client box.
export function clientToGraph(viewport, clientX, clientY, box) {
  return { x: (clientX - box.left - viewport.x) / viewport.k, y: (clientY - box.top - viewport.y) / viewport.k };
}

export function viewportTransform({ x, y, k }) {
  return `translate(${x} ${y}) scale(${k})`;
}
