// The arithmetic of reordering a list by dragging or by keys.
export const MAX_SCROLL_SPEED = 600;
export const MAX_SCROLL_STEP_MS = 50;
const EDGE_ZONE = 48;

// Scroll speed in pixels per second along one axis for a pointer at
// `pointer`, with the visible range [start, end]: it rises linearly to the
// full speed at the edge (and beyond it, within the zone), negative towards
// the start.
export function edgeScrollSpeed(pointer, start, end) {
  const zone = Math.min(EDGE_ZONE, (end - start) / 3);
  if (zone <= 0) return 0;
  const depth = (distance) => Math.min(1, (zone - distance) / zone);
  const fromStart = pointer - start;
  const fromEnd = end - pointer;
  if (fromStart < zone && fromStart > -zone) return -MAX_SCROLL_SPEED * depth(Math.max(fromStart, 0));
  if (fromEnd < zone && fromEnd > -zone) return MAX_SCROLL_SPEED * depth(Math.max(fromEnd, 0));
  return 0;
}

// The pixels to scroll for the time since the last animation frame.
export function scrollStep(speed, elapsedMs) {
  return (speed * Math.min(Math.max(elapsedMs, 0), MAX_SCROLL_STEP_MS)) / 1000;
}

const KEY_DIRECTIONS = {
  vertical: { ArrowUp: -1, ArrowDown: 1 },
  horizontal: { ArrowUp: -1, ArrowDown: 1, ArrowLeft: -1, ArrowRight: 1 },
};

// The index a key moves the row at `index` to, or null.
export function keyboardTarget(key, index, count, orientation = 'vertical') {
  const direction = KEY_DIRECTIONS[orientation]?.[key];
  if (!direction) return null;
  const target = index + direction;
  return target >= 0 && target < count ? target : null;
}
