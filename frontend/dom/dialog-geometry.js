// The arithmetic of moving and resizing a dialog inside the window.
export const EDGE_GAP = 8;
export const MIN_WIDTH = 320;
export const MIN_HEIGHT = 280;
export const KEY_STEP = 10;
export const LARGE_KEY_STEP = 40;

const clamp = (value, low, high) => Math.min(Math.max(value, low), Math.max(low, high));

// The dialog's left and top kept at least EDGE_GAP inside the window.
export function clampPosition({ left, top }, { width, height }, windowSize) {
  return {
    left: clamp(left, EDGE_GAP, windowSize.width - width - EDGE_GAP),
    top: clamp(top, EDGE_GAP, windowSize.height - height - EDGE_GAP),
  };
}

// A size at least the minimum and at most the room left to the window's
// right and bottom edges less EDGE_GAP.
export function clampSize({ width, height }, { left, top }, windowSize) {
  return {
    width: clamp(width, MIN_WIDTH, windowSize.width - left - EDGE_GAP),
    height: clamp(height, MIN_HEIGHT, windowSize.height - top - EDGE_GAP),
  };
}

const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// The step of an arrow key, or null for any other key or with Alt, Ctrl or
// Command held.
export function arrowStep(event) {
  const direction = ARROWS[event.key];
  if (!direction || event.altKey || event.ctrlKey || event.metaKey) return null;
  const size = event.shiftKey ? LARGE_KEY_STEP : KEY_STEP;
  return { dx: direction[0] * size, dy: direction[1] * size };
}
