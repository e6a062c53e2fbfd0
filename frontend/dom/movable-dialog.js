import { arrowStep, clampPosition, clampSize } from './dialog-geometry.js';

const RESIZE_TITLE = 'Drag to resize, or focus this button and use arrow keys (Shift for larger steps).';
const FIELD = 'button, a, input, select, textarea, [contenteditable="true"]';
const behaviours = new WeakMap();

const windowSize = () => ({ width: innerWidth, height: innerHeight });

function setPixels(dialog, values, className) {
  for (const [name, value] of Object.entries(values)) dialog.style[name] = `${value}px`;
  dialog.classList.add(className);
}

function placeAt(dialog, position) {
  setPixels(dialog, clampPosition(position, dialog.getBoundingClientRect(), windowSize()), 'dialog-positioned');
}

function sizeTo(dialog, size) {
  setPixels(dialog, clampSize(size, dialog.getBoundingClientRect(), windowSize()), 'dialog-resized');
}

function startsMove(dialog, target) {
  if (!target.closest('.dialog-head') || !dialog.contains(target)) return false;
  const field = target.closest(FIELD);
  return !field || field.closest('.dialog-move') !== null;
}

function attach(dialog) {
  const listeners = new AbortController();
  const { signal } = listeners;
  const resize = Object.assign(document.createElement('button'), { type: 'button', className: 'dialog-resize', title: RESIZE_TITLE });
  resize.setAttribute('aria-label', 'Resize dialog');
  dialog.append(resize);
  dialog.classList.add('movable-dialog');
  let drag = null;
  let observedSize = null;

  function endDrag() {
    if (!drag) return;
    dialog.classList.remove('dialog-dragging', 'dialog-resizing');
    drag = null;
  }

  function keepInside() {
    if (dialog.classList.contains('dialog-positioned')) {
      const box = dialog.getBoundingClientRect();
      placeAt(dialog, { left: box.left, top: box.top });
    }
  }

  dialog.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    const resizing = event.target === resize;
    if (!resizing && !startsMove(dialog, event.target)) return;
    const box = dialog.getBoundingClientRect();
    drag = { resizing, x: event.clientX, y: event.clientY, box };
    dialog.setPointerCapture(event.pointerId);
    dialog.classList.add(resizing ? 'dialog-resizing' : 'dialog-dragging');
    event.preventDefault();
  }, { signal });
  dialog.addEventListener('pointermove', (event) => {
    if (!drag) return;
    const dx = event.clientX - drag.x;
    const dy = event.clientY - drag.y;
    if (drag.resizing) sizeTo(dialog, { width: drag.box.width + dx, height: drag.box.height + dy });
    else placeAt(dialog, { left: drag.box.left + dx, top: drag.box.top + dy });
  }, { signal });
  for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) dialog.addEventListener(name, endDrag, { signal });
  dialog.addEventListener('keydown', (event) => {
    const step = arrowStep(event);
    const onMoveHandle = event.target.closest?.('.dialog-move') && dialog.contains(event.target);
    if (!step || (event.target !== resize && !onMoveHandle)) return;
    event.preventDefault();
    const box = dialog.getBoundingClientRect();
    if (event.target === resize) sizeTo(dialog, { width: box.width + step.dx, height: box.height + step.dy });
    else placeAt(dialog, { left: box.left + step.dx, top: box.top + step.dy });
  }, { signal });
  window.addEventListener('resize', () => {
    endDrag();
    keepInside();
  }, { signal });
  window.addEventListener('blur', endDrag, { signal });
  window.addEventListener('pagehide', endDrag, { signal });
  const observer = new ResizeObserver(() => {
    const box = dialog.getBoundingClientRect();
    const size = `${box.width}x${box.height}`;
    if (observedSize !== null && observedSize !== size) keepInside();
    observedSize = size;
  });
  observer.observe(dialog);
  dialog.addEventListener('close', () => detach(dialog), { signal });

  return () => {
    listeners.abort();
    observer.disconnect();
    resize.remove();
    dialog.classList.remove('movable-dialog', 'dialog-dragging', 'dialog-resizing', 'dialog-positioned', 'dialog-resized');
    for (const property of ['left', 'top', 'width', 'height']) dialog.style.removeProperty(property);
  };
}

function detach(dialog) {
  behaviours.get(dialog)?.();
  behaviours.delete(dialog);
}

// The MovableDialog behaviour of the form dialogs: moved by the head,
// resized by its corner button or by arrow keys, always kept inside the
// window; closing the dialog removes it.
export function makeDialogMovable(dialog, on) {
  detach(dialog);
  if (on) behaviours.set(dialog, attach(dialog));
}
