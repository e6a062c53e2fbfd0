// The 2D pointer gestures as data: a press on a node or on the background,
// moves, and what the release means.
const MOVE_THRESHOLD = 2;

export function startGesture(kind, clientX, clientY, node = undefined) {
  return kind === 'node' ? { kind, node, x: clientX, y: clientY, moved: false } : { kind, x: clientX, y: clientY, moved: false };
}

// Answers one move's travel since the previous move and marks the gesture
// moved when that one step is long enough; the caller then stores the new
// position, so the threshold compares consecutive moves.
export function measureMove(pointer, clientX, clientY) {
  const dx = clientX - pointer.x;
  const dy = clientY - pointer.y;
  if (Math.abs(dx) + Math.abs(dy) > MOVE_THRESHOLD) pointer.moved = true;
  return { dx, dy };
}

// What ending the gesture does: "keep-drag" (take the moved node into the
// layout), "select-node", "clear-selection" or "nothing".
export function gestureOutcome(pointer, dragAllowed) {
  if (pointer.kind === 'node') return pointer.moved && dragAllowed ? 'keep-drag' : 'select-node';
  return pointer.moved ? 'nothing' : 'clear-selection';
}
