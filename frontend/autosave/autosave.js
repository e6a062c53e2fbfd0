export const AUTOSAVE_DELAY_MS = 600;

// The header's words for each autosave status.
export const autosaveStatusText = Object.freeze({
  idle: 'Autosave on',
  pending: 'Autosave pending…',
  saving: 'Saving locally…',
  saved: 'Saved locally',
  error: 'Not saved · retry Save',
});

// The queue that writes the current graph: after `delay` of quiet, or at once
// on flush; never two writes at a time. The generation counts changes, so a
// write knows whether newer changes arrived meanwhile; the epoch counts
// baselines, so the outcome of a write for a replaced graph changes nothing.
export function createAutosave({ snapshot, write, onStateChange, delay = AUTOSAVE_DELAY_MS }) {
  let generation = 0;
  let epoch = 0;
  let dirty = false;
  let status = 'idle';
  let error = null;
  let timer = null;
  let running = null; // {epoch, done: promise of whether the write succeeded}
  let paused = false;

  function report() {
    onStateChange?.({ dirty, status, error });
  }

  function stopTimer() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function startTimer() {
    stopTimer();
    if (!paused) timer = setTimeout(() => { timer = null; flush(); }, delay);
  }

  async function performWrite(writeEpoch, writeGeneration) {
    let succeeded = false;
    try {
      await null; // the snapshot is taken in a later microtask
      await write(snapshot());
      succeeded = true;
    } catch (failure) {
      if (epoch === writeEpoch) {
        dirty = true;
        status = 'error';
        error = failure;
        report();
      }
    }
    if (succeeded && epoch === writeEpoch) {
      dirty = generation !== writeGeneration;
      status = dirty ? 'pending' : 'saved';
      report();
    }
    running = null;
    if (epoch === writeEpoch && dirty && generation !== writeGeneration) startTimer();
    return succeeded;
  }

  // Whether the graph counts as saved once this flush is over.
  async function flush({ force = false } = {}) {
    stopTimer();
    if (paused) return !dirty;
    const flushEpoch = epoch;
    if (running) {
      const awaited = running;
      const succeeded = await awaited.done;
      // A failed write of an earlier baseline says nothing about this graph.
      if (epoch !== flushEpoch || (!succeeded && awaited.epoch === flushEpoch)) return false;
      return dirty ? flush() : true;
    }
    if (!dirty && !force) return true;
    const writeGeneration = generation;
    status = 'saving';
    error = null;
    report();
    running = { epoch: flushEpoch, done: performWrite(flushEpoch, writeGeneration) };
    const succeeded = await running.done;
    if (epoch !== flushEpoch || !succeeded) return false;
    return dirty ? flush() : true;
  }

  function changed() {
    generation += 1;
    dirty = true;
    error = null;
    status = running ? 'saving' : 'pending';
    report();
    startTimer();
  }

  function reset({ unsaved = false, saved = false } = {}) {
    stopTimer();
    epoch += 1;
    generation += 1;
    dirty = unsaved;
    status = unsaved ? 'pending' : saved ? 'saved' : 'idle';
    error = null;
    report();
    if (unsaved) startTimer();
  }

  function pause() {
    paused = true;
    stopTimer();
    return running ? running.done : Promise.resolve(true);
  }

  function resume() {
    paused = false;
    if (dirty) startTimer();
  }

  return { changed, reset, flush, pause, resume };
}
