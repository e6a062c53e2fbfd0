// Stills of video cards, one per URL. Each load ends once, whatever the
// outcome, and releases its video then; an entry gives a canvas or null.
const LIMIT = 24;
const TIMEOUT_MS = 10000;
const MAX_STILL_SIDE = 480;

// Where the still is taken: one second in, or the middle of a shorter film.
export function stillSeekTime(duration) {
  return Number.isFinite(duration) ? Math.min(1, duration / 2) : 0;
}

// The still's canvas size: at most 480 pixels on the longer side, never
// enlarged, each side whole and at least 1.
export function stillSize(width, height) {
  const scale = Math.min(1, MAX_STILL_SIDE / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

// load(url, settle) starts one load, calls settle(canvas or null) at most
// once and answers its release operation; timers: {setTimeout, clearTimeout}.
export function createVideoStillCache({ load, timers = globalThis, limit = LIMIT, timeoutMs = TIMEOUT_MS }) {
  const entries = new Map();

  function start(url) {
    let resolve;
    const promise = new Promise((done) => {
      resolve = done;
    });
    let finished = false;
    let release = null;
    const finish = (value) => {
      if (finished) return;
      finished = true;
      timers.clearTimeout(timer);
      if (release) release();
      resolve(value);
    };
    const timer = timers.setTimeout(() => finish(null), timeoutMs);
    try {
      release = load(url, finish);
    } catch {
      finish(null);
    }
    // A load that settled before answering its release is released now.
    if (finished && release) release();
    return { promise, cancel: () => finish(null) };
  }

  function get(url) {
    let entry = entries.get(url);
    if (entry) {
      entries.delete(url);
    } else {
      entry = start(url);
    }
    entries.set(url, entry);
    while (entries.size > limit) {
      const [oldest, dropped] = entries.entries().next().value;
      entries.delete(oldest);
      dropped.cancel();
    }
    return entry.promise;
  }

  function clear() {
    for (const entry of entries.values()) entry.cancel();
    entries.clear();
  }

  return { get, clear, get size() { return entries.size; } };
}
