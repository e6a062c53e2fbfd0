// The one running view motion of a graph view: its frame handle, a
// generation that every cancellation raises (so that a frame of a cancelled
// motion ends silently) and whether a view motion or an ease runs. The clock
// is the page's animation frames and time, or a fake one in tests.
const EASE_MS = 450;
const NO_PREFERENCE = '(prefers-reduced-motion: no-preference)';

export function browserClock() {
  return {
    now: () => performance.now(),
    requestFrame: (callback) => requestAnimationFrame(callback),
    cancelFrame: (handle) => cancelAnimationFrame(handle),
    matchMedia: (query) => window.matchMedia?.(query),
  };
}

// Motion is reduced unless the page positively reports no preference: a
// request for reduced motion and no answer at all count alike.
export function motionReduced(matchMedia) {
  return matchMedia?.(NO_PREFERENCE)?.matches !== true;
}

export function easeOut(t) {
  return 1 - (1 - t) ** 3;
}

export function createMotionRunner(clock = browserClock()) {
  const motion = { frame: 0, generation: 0, running: false, easing: false, onCancel: null };

  // onCancel of a motion still under way runs once its frames have ended.
  function cancel() {
    const { onCancel } = motion;
    if (motion.frame) clock.cancelFrame(motion.frame);
    motion.frame = 0;
    motion.generation += 1;
    motion.running = false;
    motion.easing = false;
    motion.onCancel = null;
    onCancel?.();
  }

  // Calls apply(fraction of the duration) on each frame until 1, then
  // onComplete; a cancellation in between ends it without onComplete. The
  // time counts from the first frame, so that the work that started the
  // motion (a selection drawn again, say) does not eat into it.
  function frames(duration, apply, onComplete, curve = (t) => t) {
    const { generation } = motion;
    let start = null;
    const step = () => {
      if (generation !== motion.generation) return;
      const now = clock.now();
      start ??= now;
      const t = Math.min(1, (now - start) / duration);
      apply(curve(t));
      if (generation !== motion.generation) return;
      if (t < 1) {
        motion.frame = clock.requestFrame(step);
        return;
      }
      motion.frame = 0;
      motion.running = false;
      motion.easing = false;
      motion.onCancel = null;
      onComplete?.();
    };
    motion.frame = clock.requestFrame(step);
  }

  // A view motion: at once when it takes no time or motion is reduced.
  // onCancel: what a cancellation leaves to do (write a held picture).
  function animate(duration, apply, { onComplete, onCancel } = {}) {
    cancel();
    if (duration <= 0 || motionReduced(clock.matchMedia)) {
      apply(1);
      onComplete?.();
      return;
    }
    motion.running = true;
    motion.onCancel = onCancel ?? null;
    frames(duration, apply, onComplete);
  }

  // A short eased shift; not counted as a running view motion.
  function ease(apply, { onCancel } = {}) {
    cancel();
    if (motionReduced(clock.matchMedia)) {
      apply(1);
      return;
    }
    motion.easing = true;
    motion.onCancel = onCancel ?? null;
    apply(0);
    frames(EASE_MS, apply, null, easeOut);
  }

  return {
    cancel,
    animate,
    ease,
    get running() {
      return motion.running;
    },
    get easing() {
      return motion.easing;
    },
  };
}
