import { viewportTransform } from './viewport.js';

// Writing the transform of `graph-viewport` makes WebKit lay out every label
// of the drawing again, which on a large graph costs far more than a frame.
// So while a wheel or a pan moves the viewport, the drawing is moved as one
// composited picture instead (a CSS transform of `graph-svg`, which the
// style sheet keeps on a layer of its own), and the viewport's own transform
// is written once the motion has paused. Either way the screen shows the
// same viewport.
const SETTLE_MS = 300;

// The CSS transform that carries a drawing written at `written` to where
// `viewport` shows it: with the transform origin at the drawing's top left,
// a screen point p moves to p·r + t.
export function liveTransform(written, viewport) {
  const ratio = viewport.k / written.k;
  return {
    x: viewport.x - written.x * ratio,
    y: viewport.y - written.y * ratio,
    k: ratio,
  };
}

export function liveTransformText({ x, y, k }) {
  return `translate(${x}px, ${y}px) scale(${k})`;
}

// svg: the drawing whose picture moves; group: `graph-viewport`.
export function createLiveViewport(svg, group, settleMs = SETTLE_MS) {
  let written = null;
  let pending = null;
  let timer = 0;

  function write(viewport) {
    clearTimeout(timer);
    timer = 0;
    pending = null;
    svg.style.transform = '';
    group.setAttribute('transform', viewportTransform(viewport));
    written = { ...viewport };
  }

  // Shows `viewport` at once as a moved picture; writes it after the pause,
  // unless `hold`: a view motion writes its last viewport itself, and on a
  // busy machine its frames may come further apart than the pause.
  function move(viewport, { hold = false } = {}) {
    if (!written) {
      write(viewport);
      return;
    }
    svg.style.transform = liveTransformText(liveTransform(written, viewport));
    pending = { ...viewport };
    clearTimeout(timer);
    timer = hold ? 0 : setTimeout(flush, settleMs);
  }

  // Writes a viewport still waiting for its pause, so that what follows
  // (a node drag, say) finds the drawing in its own place.
  function flush() {
    if (pending) write(pending);
  }

  // The drawing's client box as laid out, without the picture's move: the
  // transform's origin is the box's top left, which only the translation
  // shifts.
  function layoutBox() {
    const box = svg.getBoundingClientRect();
    const shift = pending ? liveTransform(written, pending) : { x: 0, y: 0 };
    return { left: box.left - shift.x, top: box.top - shift.y };
  }

  return { write, move, flush, layoutBox };
}
