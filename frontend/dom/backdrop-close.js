// A modal dialog's backdrop is the dialog element itself, outside its box.
// A click in the dialog's padding has the dialog as its target too, and so
// has the click that ends a drag the dialog captured (moving or resizing
// it) wherever the pointer was let go: a click closes the dialog only when
// both its press and its release were outside the box.
function onBackdrop(dialog, event) {
  if (event.target !== dialog) return false;
  const box = dialog.getBoundingClientRect();
  return event.clientX < box.left || event.clientX >= box.right || event.clientY < box.top || event.clientY >= box.bottom;
}

// Closes `dialog` through `close` on a click on its backdrop; the listeners
// go with `signal`.
export function closeOnBackdrop(dialog, close, { signal } = {}) {
  let pressedOnBackdrop = false;
  dialog.addEventListener('pointerdown', (event) => {
    pressedOnBackdrop = onBackdrop(dialog, event);
  }, { signal });
  dialog.addEventListener('click', (event) => {
    const closes = pressedOnBackdrop && onBackdrop(dialog, event);
    pressedOnBackdrop = false;
    if (closes) close();
  }, { signal });
}
