// Shows the latest of a fast stream of values at most once per `interval`
// ms: the first at once, then the newest when the interval is over. A page
// repaint costs far more than a progress event (an export sends one per
// 256 KiB read), so the dialog shows progress a few times a second.
export function createPacedDisplay(show, { interval, now = () => performance.now(), setTimer = setTimeout, clearTimer = clearTimeout }) {
  let lastShown = -Infinity;
  let latest;
  let timer = null;

  function cancel() {
    if (timer !== null) clearTimer(timer);
    timer = null;
  }

  function showNow(value) {
    cancel();
    lastShown = now();
    show(value);
  }

  return {
    // A value that may wait for the interval; a newer one replaces it.
    push(value) {
      latest = value;
      if (timer !== null) return;
      const wait = lastShown + interval - now();
      if (wait <= 0) showNow(value);
      else timer = setTimer(() => showNow(latest), wait);
    },
    // A value that must show at once; a waiting one is dropped.
    showNow,
    cancel,
  };
}
