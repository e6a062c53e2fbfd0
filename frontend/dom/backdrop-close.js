// What lies around a dialog is its backdrop: for a modal dialog the dialog
// element itself outside its box, for a dialog shown without one the layer
// it lies in. A click goes to the nearest element holding both where the
// pointer went down and where it came up, so the backdrop is also the
// target of clicks that never were on it: one in the dialog's padding, one
// that ends a drag the dialog captured (moving or resizing it) or a text
// selection dragged out of the dialog, and one pressed on the backdrop and
// let go inside the box. A click closes the dialog only when both its press
// and its release were on the backdrop, outside the box.
function outsideBox(dialog, event) {
  const box = dialog.getBoundingClientRect();
  return event.clientX < box.left || event.clientX >= box.right || event.clientY < box.top || event.clientY >= box.bottom;
}

// Closes `dialog` through `close` on a click on its backdrop: `backdrop`,
// the dialog itself unless it lies in a layer of its own. The listeners go
// with `signal`.
export function closeOnBackdrop(dialog, close, { signal, backdrop = dialog } = {}) {
  const onBackdrop = (event) => event.target === backdrop && outsideBox(dialog, event);
  let pressedOnBackdrop = false;
  backdrop.addEventListener('pointerdown', (event) => {
    pressedOnBackdrop = onBackdrop(event);
  }, { signal });
  backdrop.addEventListener('click', (event) => {
    const closes = pressedOnBackdrop && onBackdrop(event);
    pressedOnBackdrop = false;
    if (closes) close();
  }, { signal });
}
