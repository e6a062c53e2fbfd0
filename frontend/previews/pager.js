// The preview pager: a pointer resting on a pager tile turns the page after
// a dwell, and every turn slides the faces from where they were. A press,
// a touch, leaving the previews or the window losing focus stops it.
const DWELL_MS = 1000;
const TURN_MS = 750;
const TURN_EASING = 'cubic-bezier(.22,.61,.36,1)';
const SLIDE_PX = 80;

const faceOf = (element) => element.querySelector('.preview-face');

function maskPositionOf(style) {
  return style.maskPosition || style.webkitMaskPosition || '';
}

// What a face looks like now: its box, opacity and mask position.
function lookOf(element, win) {
  const style = win.getComputedStyle(faceOf(element));
  return { rect: element.getBoundingClientRect(), opacity: style.opacity, mask: maskPositionOf(style) };
}

function keyframe(transform, opacity, mask) {
  const frame = { transform, opacity };
  if (mask) {
    frame.maskPosition = mask;
    frame.webkitMaskPosition = mask;
  }
  return frame;
}

// layer: the #graph-preview section; cards: its card container.
// isBlocked(): the viewer or another dialog is open. advance(step): turns
// the page and answers whether it changed.
export function createPreviewPager({ layer, cards, isBlocked, advance, doc = document, win = window }) {
  const listeners = new AbortController();
  let pointer = null;
  let dwellTile = null;
  let dwellTimer = 0;
  let turning = false;
  let turn = 0;
  let animations = [];
  let outgoing = null;
  let settleTimer = 0;

  const blocked = () => !layer.isConnected || layer.hidden || doc.hidden || isBlocked();
  const reducedMotion = () => win.matchMedia?.('(prefers-reduced-motion: reduce)').matches === true;
  const canAnimate = () => !reducedMotion() && typeof layer.animate === 'function';

  function endDwell() {
    clearTimeout(dwellTimer);
    dwellTimer = 0;
    dwellTile = null;
  }

  function stopTurn() {
    for (const animation of animations) animation.cancel();
    animations = [];
    outgoing?.remove();
    outgoing = null;
    clearTimeout(settleTimer);
    settleTimer = 0;
    turning = false;
  }

  function reset() {
    endDwell();
    pointer = null;
    stopTurn();
    turn += 1;
  }

  function tileAt({ x, y }) {
    if (blocked()) return null;
    for (const tile of cards.querySelectorAll(':scope > .preview-pager')) {
      const box = tile.getBoundingClientRect();
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return tile;
    }
    return null;
  }

  function onDwell() {
    dwellTimer = 0;
    const tile = dwellTile;
    dwellTile = null;
    if (tile && pointer && tileAt(pointer) === tile) move(Number(tile.dataset.step), false);
  }

  function sync() {
    if (turning || !pointer) return;
    const tile = tileAt(pointer);
    if (!tile) {
      endDwell();
      return;
    }
    if (tile !== dwellTile) {
      endDwell();
      dwellTile = tile;
    }
    if (!dwellTimer) dwellTimer = setTimeout(onDwell, DWELL_MS);
  }

  function forgetPointer() {
    pointer = null;
    endDwell();
  }

  function follow(event) {
    if (event.pointerType === 'touch' || event.buttons !== 0) {
      forgetPointer();
      return;
    }
    pointer = { x: event.clientX, y: event.clientY };
    sync();
  }

  function arrive(element, before, step) {
    const face = faceOf(element);
    const now = lookOf(element, win);
    const old = before.get(element.dataset.index);
    const to = keyframe('none', now.opacity, now.mask);
    const from = old
      ? keyframe(
        `translate(${old.rect.left - now.rect.left}px, ${old.rect.top - now.rect.top}px) `
          + `scale(${old.rect.width / (now.rect.width || 1)}, ${old.rect.height / (now.rect.height || 1)})`,
        old.opacity,
        old.mask,
      )
      : keyframe(`translateX(${SLIDE_PX * step}px)`, 0, now.mask);
    return face.animate([from, to], { duration: TURN_MS, easing: TURN_EASING });
  }

  // Faces that left keep their look, lose their action and slide out.
  function depart(leaving, step) {
    outgoing = doc.createElement('div');
    outgoing.className = 'preview-outgoing';
    outgoing.inert = true;
    outgoing.setAttribute('aria-hidden', 'true');
    layer.append(outgoing);
    return leaving.map(({ element, look }) => {
      element.removeAttribute('data-action');
      element.removeAttribute('data-step');
      outgoing.append(element);
      return faceOf(element).animate(
        [keyframe('none', look.opacity, look.mask), keyframe(`translateX(${-SLIDE_PX * step}px)`, 0, look.mask)],
        { duration: TURN_MS, easing: TURN_EASING, fill: 'forwards' },
      );
    });
  }

  function finishTurn(generation) {
    const done = () => {
      if (generation !== turn) return;
      stopTurn();
      sync();
    };
    if (animations.length > 0) Promise.all(animations.map((animation) => animation.finished)).then(done, () => {});
    else settleTimer = setTimeout(done, TURN_MS);
  }

  function focusAfterTurn(step) {
    const target = cards.querySelector(`:scope > .preview-pager[data-step="${step}"]`) ?? cards.querySelector(':scope > .preview-card');
    target?.focus({ preventScroll: true });
  }

  // Turns by `step` pages: at once, and with the focus on the new page
  // when asked.
  function move(step, focus = false) {
    if (blocked() || !cards.querySelector(`:scope > .preview-pager[data-step="${step}"]`)) {
      reset();
      return;
    }
    stopTurn();
    endDwell();
    const shown = [...cards.children].map((element) => ({ element, look: lookOf(element, win) }));
    const before = new Map(shown.map(({ element, look }) => [element.dataset.index, look]));
    turning = true;
    turn += 1;
    const generation = turn;
    if (!advance(step)) {
      reset();
      return;
    }
    if (canAnimate()) {
      const leaving = shown.filter(({ element }) => element.parentElement !== cards);
      animations = [...[...cards.children].map((element) => arrive(element, before, step)), ...depart(leaving, step)];
    }
    if (focus) focusAfterTurn(step);
    finishTurn(generation);
  }

  const options = { signal: listeners.signal, passive: true };
  layer.addEventListener('pointerover', follow, options);
  doc.addEventListener('pointermove', follow, options);
  layer.addEventListener('pointerleave', endDwell, options);
  doc.addEventListener('pointerdown', forgetPointer, { ...options, capture: true });
  doc.addEventListener('pointercancel', endDwell, { ...options, capture: true });
  layer.addEventListener('focusout', (event) => {
    if (!layer.contains(event.relatedTarget)) endDwell();
  }, options);
  doc.addEventListener('visibilitychange', () => {
    if (doc.hidden) reset();
  }, options);
  for (const name of ['blur', 'resize', 'pagehide']) win.addEventListener(name, reset, options);

  return {
    move,
    reset,
    sync,
    destroy() {
      listeners.abort();
      reset();
    },
  };
}
