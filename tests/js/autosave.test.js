import { test } from 'node:test';
import assert from 'node:assert/strict';
import { autosaveStatusText, createAutosave } from '../../frontend/autosave/autosave.js';

// Lets every pending promise callback run; timers stay under the mock clock.
const settle = () => new Promise((resolve) => setImmediate(resolve));

function queue(t, { snapshot } = {}) {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  let version = 0;
  const writes = [];
  const states = [];
  const autosave = createAutosave({
    snapshot: snapshot ?? (() => ({ version })),
    write: (copy) => new Promise((resolve, reject) => writes.push({ copy, resolve, reject })),
    onStateChange: (state) => states.push(state),
  });
  return {
    autosave,
    writes,
    states,
    edit() {
      version += 1;
      autosave.changed();
    },
    state: () => states.at(-1),
    tick: (ms) => t.mock.timers.tick(ms),
    // How many writes have started once ms more have passed.
    async writesAfter(ms) {
      this.tick(ms);
      await settle();
      return writes.length;
    },
    // One change, then the delay runs out and the write starts.
    async startWrite() {
      this.edit();
      this.tick(600);
      await settle();
    },
  };
}

test('ten changes within the delay give one write of the latest state', async (t) => {
  const q = queue(t);
  for (let i = 0; i < 10; i += 1) {
    q.edit();
    q.tick(50);
  }
  assert.deepEqual(q.state(), { dirty: true, status: 'pending', error: null });
  assert.equal(await q.writesAfter(549), 0);
  assert.equal(await q.writesAfter(1), 1);
  assert.deepEqual(q.writes[0].copy, { version: 10 });
  assert.deepEqual(q.state(), { dirty: true, status: 'saving', error: null });
  q.writes[0].resolve();
  await settle();
  assert.deepEqual(q.state(), { dirty: false, status: 'saved', error: null });
  assert.equal(await q.writesAfter(10_000), 1);
});

test('changes during a write give exactly one more write, right after it', async (t) => {
  const q = queue(t);
  await q.startWrite();
  q.edit();
  assert.equal(q.state().status, 'saving');
  q.edit();
  // more flushes and a delay that runs out while the write runs start nothing
  const extra = [q.autosave.flush(), q.autosave.flush()];
  assert.equal(await q.writesAfter(600), 1);
  q.writes[0].resolve();
  await settle();
  assert.equal(q.writes.length, 2);
  assert.deepEqual(q.writes[1].copy, { version: 3 });
  assert.deepEqual(q.state(), { dirty: true, status: 'saving', error: null });
  q.writes[1].resolve();
  await settle();
  assert.deepEqual(await Promise.all(extra), [true, true]);
  assert.equal(await q.writesAfter(10_000), 2);
  assert.deepEqual(q.state(), { dirty: false, status: 'saved', error: null });
});

test('a failed write is kept as an error and retried only by a later change or flush', async (t) => {
  const q = queue(t);
  q.edit();
  const flushed = q.autosave.flush();
  await settle();
  const failure = new Error('Stale project revision. Reopen before saving.');
  q.writes[0].reject(failure);
  assert.equal(await flushed, false);
  assert.deepEqual(q.state(), { dirty: true, status: 'error', error: failure });
  assert.equal(await q.writesAfter(10_000), 1);
  const retried = q.autosave.flush();
  await settle();
  assert.equal(q.writes.length, 2);
  q.writes[1].resolve();
  assert.equal(await retried, true);
});

test('a change during a write that fails is retried after the delay', async (t) => {
  const q = queue(t);
  await q.startWrite();
  q.edit();
  q.writes[0].reject(new Error('disk full'));
  await settle();
  assert.equal(q.state().status, 'error');
  assert.equal(q.writes.length, 1);
  assert.equal(await q.writesAfter(599), 1);
  assert.equal(await q.writesAfter(1), 2);
  assert.deepEqual(q.writes[1].copy, { version: 2 });
});

test('a snapshot that throws counts as a failed write', async (t) => {
  const refused = new Error('Missing file: a.png. Remove or replace this attachment before saving.');
  const q = queue(t, { snapshot: () => { throw refused; } });
  q.edit();
  assert.equal(await q.autosave.flush(), false);
  assert.deepEqual(q.state(), { dirty: true, status: 'error', error: refused });
});

test('reset during a write: its outcome is ignored and a flush that waited answers false', async (t) => {
  const q = queue(t);
  await q.startWrite();
  const waiting = q.autosave.flush();
  q.autosave.reset({ saved: true });
  assert.deepEqual(q.state(), { dirty: false, status: 'saved', error: null });
  const reports = q.states.length;
  q.writes[0].reject(new Error('late failure'));
  assert.equal(await waiting, false);
  assert.equal(q.states.length, reports);
  assert.equal(await q.writesAfter(10_000), 1);
});

test('reset to an unsaved graph during a write still writes the new graph', async (t) => {
  const q = queue(t);
  await q.startWrite();
  q.autosave.reset({ unsaved: true });
  assert.deepEqual(q.state(), { dirty: true, status: 'pending', error: null });
  q.tick(600); // the new graph's delay runs out while the old write still runs
  await settle();
  assert.equal(q.writes.length, 1);
  q.writes[0].reject(new Error('old graph refused'));
  await settle();
  assert.equal(q.writes.length, 2);
  assert.equal(q.state().status, 'saving');
  q.writes[1].resolve();
  await settle();
  assert.deepEqual(q.state(), { dirty: false, status: 'saved', error: null });
});

test('reset sets the baseline status', (t) => {
  const q = queue(t);
  q.autosave.reset({});
  assert.deepEqual(q.state(), { dirty: false, status: 'idle', error: null });
  q.autosave.reset({ saved: true });
  assert.equal(q.state().status, 'saved');
  q.autosave.reset({ unsaved: true, saved: true });
  assert.deepEqual(q.state(), { dirty: true, status: 'pending', error: null });
});

test('a forced flush of a clean graph writes once; an unforced one writes nothing', async (t) => {
  const q = queue(t);
  assert.equal(await q.autosave.flush(), true);
  assert.equal(q.writes.length, 0);
  const forced = q.autosave.flush({ force: true });
  await settle();
  assert.equal(q.writes.length, 1);
  q.writes[0].resolve();
  assert.equal(await forced, true);
  assert.equal(q.writes.length, 1);
  assert.deepEqual(q.state(), { dirty: false, status: 'saved', error: null });
});

test('pause stops scheduling and writing until resume', async (t) => {
  const q = queue(t);
  await q.startWrite();
  const running = q.autosave.pause();
  q.edit();
  q.writes[0].resolve();
  assert.equal(await running, true);
  assert.equal(await q.autosave.flush(), false);
  assert.equal(await q.writesAfter(10_000), 1);
  q.autosave.resume();
  assert.equal(await q.writesAfter(600), 2);
  q.writes[1].resolve();
  await settle();
  q.autosave.pause();
  assert.equal(await q.autosave.flush(), true);
});

test('status texts', () => {
  assert.deepEqual(autosaveStatusText, {
    idle: 'Autosave on',
    pending: 'Autosave pending…',
    saving: 'Saving locally…',
    saved: 'Saved locally',
    error: 'Not saved · retry Save',
  });
});
