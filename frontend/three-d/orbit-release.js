// The orbit controls listen for pointer releases on the whole document once
// a press starts their gesture, and end it on any release: a second
// pointer's, or the release the 3D library sends of its own when it hands
// the controls back after a node drag, which would also release a pointer
// capture they do not hold. Wrapped, they react only to the pointers they
// track. The test rests on private members of the pinned three release, so
// the wrap is made only when all of them are there; the controls are
// reconnected so that their listeners take the wrapped handler.
export function releaseOnlyTrackedPointers(controls) {
  const element = controls?.domElement;
  const members = ['_isTrackingPointer', '_onPointerUp', 'connect', 'disconnect'];
  if (!element || !members.every((name) => typeof controls[name] === 'function')) return false;
  const release = controls._onPointerUp;
  controls.disconnect();
  controls._onPointerUp = (event) => {
    if (controls._isTrackingPointer(event)) release(event);
  };
  controls.connect(element);
  return true;
}
