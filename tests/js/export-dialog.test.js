import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abortError, EXPORT_CANCELLED } from '../../frontend/bridge/export-job.js';
import { createExportDialog } from '../../frontend/export/export-dialog.js';
import {
  BACKUP_EXPORT, PRESENTATION_EXPORT, backupOutcome, presentationOutcome, progressDisplay,
} from '../../frontend/export/export-texts.js';
import { createEditorState } from '../../frontend/editor/editor-state.js';
import { createPacedDisplay } from '../../frontend/export/paced-display.js';
import { fakeDocument } from './fake-dom.js';

// A clock whose time moves only when told, running the timers then due.
function fakeClock() {
  const timers = new Map();
  let time = 1000;
  let nextId = 1;
  return {
    now: () => time,
    setTimer(run, wait) {
      timers.set(nextId, { run, at: time + wait });
      nextId += 1;
      return nextId - 1;
    },
    clearTimer: (id) => timers.delete(id),
    advance(ms) {
      time += ms;
      for (const [id, timer] of [...timers]) {
        if (timer.at > time) continue;
        timers.delete(id);
        timer.run();
      }
    },
    pending: () => timers.size,
  };
}

test('progress becomes the meter, the status and the file line', () => {
  const cases = [
    // [progress, texts, max, value, status, committing]
    [{ completed: 0, total: 0, file: 'Case/Case.html' }, PRESENTATION_EXPORT, 1, 0, '0%', false],
    [{ completed: 50, total: 200, file: 'a' }, PRESENTATION_EXPORT, 200, 50, '25%', false],
    [{ completed: 199, total: 200, file: 'a' }, PRESENTATION_EXPORT, 200, 199, '99%', false],
    [{ completed: 200, total: 200, file: 'Verifying ZIP checksums…', finishing: true }, PRESENTATION_EXPORT, 200, 200, 'Verifying ZIP…', false],
    [{ completed: 200, total: 200, file: 'Publishing verified ZIP…', committing: true }, PRESENTATION_EXPORT, 200, 200, 'Publishing verified ZIP…', true],
    [{ completed: 7, total: 9, file: 'assets/a.png', finishing: true }, BACKUP_EXPORT, 9, 7, 'Verifying backup…', false],
    [{ completed: 9, total: 9, file: 'Finishing verified backup…', committing: true }, BACKUP_EXPORT, 9, 9, 'Finishing verified backup…', true],
    // Sizes beyond 2^53 still give a whole percentage.
    [{ completed: 2 ** 60, total: 2 ** 61, file: 'x' }, BACKUP_EXPORT, 2 ** 61, 2 ** 60, '50%', false],
  ];
  for (const [progress, texts, max, value, status, committing] of cases) {
    assert.deepEqual(progressDisplay(progress, texts), { max, value, status, file: progress.file, committing }, JSON.stringify(progress));
  }
  assert.equal(progressDisplay({ completed: 1, total: 2, file: 3 }, BACKUP_EXPORT).file, '');
});

test('a paced display shows the first value at once, then the newest once per interval', () => {
  const clock = fakeClock();
  const shown = [];
  const paced = createPacedDisplay((value) => shown.push([value, clock.now()]), { interval: 200, ...clock });
  paced.push('a');
  paced.push('b');
  paced.push('c');
  assert.deepEqual(shown, [['a', 1000]]);
  clock.advance(150);
  assert.deepEqual(shown, [['a', 1000]]);
  clock.advance(50);
  assert.deepEqual(shown, [['a', 1000], ['c', 1200]]);
  // A value that must show at once drops the waiting one.
  paced.push('d');
  paced.showNow('phase');
  clock.advance(500);
  assert.deepEqual(shown.slice(2), [['phase', 1200]]);
  // After a quiet interval the next value shows at once again.
  paced.push('e');
  assert.deepEqual(shown.at(-1), ['e', 1700]);
  paced.push('f');
  paced.cancel();
  clock.advance(1000);
  assert.deepEqual([shown.length, clock.pending()], [4, 0]);
});

test('outcomes: success, cancellation in the normal style, failure in the error style', () => {
  const plain = (message) => new Error(message);
  assert.deepEqual(presentationOutcome({ name: 'Case - Presentation' }), {
    title: 'Presentation complete',
    message: 'Case - Presentation.zip is ready. Extract the whole ZIP, then open its HTML in Chrome or Edge.',
    error: false,
  });
  const cases = [
    [presentationOutcome, abortError(EXPORT_CANCELLED), { title: 'Export cancelled', message: 'Export cancelled.', error: false }],
    [presentationOutcome, plain('Export cancelled.'), { title: 'Export cancelled', message: 'Export cancelled.', error: false }],
    [presentationOutcome, plain('Export cancelled'), { title: 'Export did not complete', message: 'Export cancelled', error: true }],
    [presentationOutcome, plain('Another export is already running.'),
      { title: 'Export did not complete', message: 'Another export is already running.', error: true }],
    [backupOutcome, abortError('Export cancelled. No backup was created.'),
      { title: 'Backup cancelled', message: 'Export cancelled. No backup was created. Existing backups are unchanged.', error: false }],
    [backupOutcome, plain('Save this graph once before backing it up.'),
      { title: 'Backup did not complete', message: 'Save this graph once before backing it up. Existing backups are unchanged.', error: true }],
  ];
  for (const [outcome, error, expected] of cases) assert.deepEqual(outcome({ error }), expected, error.message);
  assert.deepEqual(backupOutcome({}), {
    title: 'Backup complete',
    message: 'The last saved graph and all its attachments were copied and verified in a new folder. '
      + 'Unsaved edits are not included. Import this folder to restore it.',
    error: false,
  });
});

const EXPORT_IDS = ['export-close', 'export-options', 'export-progress', 'export-status', 'export-location', 'export-meter',
  'export-file', 'export-cancel', 'export-summary', 'export-result-actions', 'export-done', 'export-show-files',
  'export-show-help', 'export-show-error'];

// A job of the fake backend that the test ends; it rejects with the
// bridge's abort error once aborted and ended as cancelled.
function fakeJob() {
  const job = {};
  job.promise = new Promise((resolve, reject) => Object.assign(job, { resolve, reject }));
  return job;
}

function exportFixture({ flushed = true, submitted = true } = {}) {
  const doc = fakeDocument({
    ids: EXPORT_IDS,
    dialogIds: ['export-dialog'],
    actions: {
      'export-presentation': 'export-options',
      'export-editable': 'export-options',
      'export-close': 'export-dialog',
      'export-cancel': 'export-progress',
      'export-done': 'export-result-actions',
    },
  });
  for (const id of EXPORT_IDS) doc.getElementById(id).parent ??= doc.getElementById('export-dialog');
  const calls = [];
  const jobs = [];
  const startJob = (kind) => (request) => {
    calls.push([kind, request]);
    const job = fakeJob();
    job.request = request;
    jobs.push(job);
    return job.promise;
  };
  const state = createEditorState({ demoLibrary: null });
  state.autosave = {
    flush: async (options) => {
      calls.push(['flush', options]);
      return flushed;
    },
  };
  state.assetFiles.set('assets/a.png', Object.freeze({ path: 'assets/a.png' }));
  const graph = { graph: { id: 'graph-1', title: 'Case' }, nodes: [] };
  const clock = fakeClock();
  const dialog = createExportDialog({
    doc,
    clock,
    backend: { exportPresentation: startJob('presentation'), exportBackup: startJob('backup') },
    state,
    hooks: {
      graph: () => graph,
      setBusyInert: (busy) => calls.push(['inert', busy]),
      submitOpenDetailForm: () => submitted,
    },
  });
  const byId = (id) => doc.getElementById(id);
  const shown = () => ({
    open: byId('export-dialog').open,
    options: !byId('export-options').hidden,
    progress: !byId('export-progress').hidden,
    close: !byId('export-close').hidden,
    cancel: byId('export-progress').hidden ? null
      : byId('export-cancel').hidden ? 'hidden' : byId('export-cancel').disabled ? 'disabled' : 'enabled',
    status: byId('export-status').textContent,
    error: byId('export-status').classList.contains('error'),
  });
  const click = (action) => doc.button(action).click();
  // Opens the dialog and starts the export of that action; answers its job.
  const start = async (action) => {
    dialog.openExportDialog();
    click(action);
    await settled();
    return jobs.at(-1);
  };
  return { doc, dialog, state, calls, jobs, graph, byId, shown, clock, click, start };
}

const settled = () => new Promise((resolve) => setImmediate(resolve));

test('choosing, running, cancelling once, and the cancelled result; Escape per state', async () => {
  const { dialog, state, calls, jobs, byId, shown, click, doc, clock } = exportFixture();
  dialog.openExportDialog();
  assert.deepEqual(shown(), { open: true, options: true, progress: false, close: true, cancel: null, status: '', error: false });

  click('export-presentation');
  assert.deepEqual(shown(), {
    open: true, options: false, progress: true, close: false, cancel: 'enabled',
    status: 'Saving project and preparing presentation…', error: false,
  });
  assert.equal(state.exporting, true);
  await settled();
  assert.deepEqual(calls.slice(0, 2), [['inert', true], ['flush', { force: true }]]);
  const [job] = jobs;
  assert.notEqual(job.request.graph, undefined);
  assert.deepEqual([...job.request.assets.keys()], ['assets/a.png']);
  assert.notEqual(job.request.assets, state.assetFiles, 'the bridge gets copies');

  job.request.onProgress({ completed: 30, total: 120, file: 'Case/assets/a.png', finishing: false, committing: false });
  assert.equal(shown().status, '25%');
  assert.equal(byId('export-file').textContent, 'Case/assets/a.png');
  assert.deepEqual([byId('export-meter').max, byId('export-meter').value], [120, 30]);

  // Escape while running cancels and keeps the dialog; a second Escape and a
  // second Cancel do nothing more.
  const aborts = [];
  job.request.signal.addEventListener('abort', () => aborts.push(job.request.signal.reason.message));
  const escape = byId('export-dialog').pressEscape();
  assert.equal(escape.defaultPrevented, true);
  assert.deepEqual(shown(), {
    open: true, options: false, progress: true, close: false, cancel: 'disabled', status: 'Cancelling…', error: false,
  });
  byId('export-dialog').pressEscape();
  dialog.cancelExport();
  assert.deepEqual(aborts, ['Export cancelled.']);
  assert.equal(byId('export-dialog').open, true);
  // A cancel event that reaches the dialog anyway is refused as well.
  assert.equal(byId('export-dialog').dispatch('cancel').defaultPrevented, true);

  // The presentation still shows events after Cancel, a few times a second.
  job.request.onProgress({ completed: 60, total: 120, file: 'Case/assets/a.png', finishing: false, committing: false });
  job.request.onProgress({ completed: 90, total: 120, file: 'Case/assets/b.png', finishing: false, committing: false });
  assert.equal(shown().status, 'Cancelling…');
  clock.advance(200);
  assert.deepEqual([shown().status, byId('export-file').textContent], ['75%', 'Case/assets/b.png']);
  job.request.onProgress({ completed: 100, total: 120, file: 'Case/assets/b.png', finishing: false, committing: false });

  job.reject(abortError(EXPORT_CANCELLED));
  await settled();
  clock.advance(1000);
  assert.deepEqual(shown(), {
    open: true, options: false, progress: true, close: true, cancel: 'hidden', status: 'Export cancelled', error: false,
  });
  assert.equal(byId('export-summary').textContent, 'Export cancelled.');
  assert.equal(byId('export-meter').hidden, true);
  assert.equal(doc.activeElement, byId('export-done'));
  assert.deepEqual([state.exporting, state.exportAbort], [false, null]);
  assert.deepEqual(calls.at(-1), ['inert', false]);

  // Escape on the result closes; reopening starts in choosing.
  byId('export-dialog').pressEscape();
  assert.equal(byId('export-dialog').open, false);
  dialog.openExportDialog();
  assert.deepEqual(shown(), { open: true, options: true, progress: false, close: true, cancel: null, status: 'Export cancelled', error: false });
  assert.equal(byId('export-summary').hidden, true);
  // Escape while choosing closes too.
  byId('export-dialog').pressEscape();
  assert.equal(byId('export-dialog').open, false);
});

test('from the first committing event Cancel stays disabled and the export completes', async () => {
  const { state, byId, shown, click, start } = exportFixture();
  const job = await start('export-presentation');
  job.request.onProgress({ completed: 3, total: 9, file: 'Case/a', finishing: false, committing: false });
  job.request.onProgress({ completed: 9, total: 9, file: 'Verifying ZIP checksums…', finishing: true, committing: false });
  assert.equal(shown().status, 'Verifying ZIP…', 'a new phase shows at once');
  job.request.onProgress({ completed: 9, total: 9, file: 'Publishing verified ZIP…', finishing: false, committing: true });
  assert.deepEqual([shown().status, shown().cancel], ['Publishing verified ZIP…', 'disabled']);
  click('export-cancel');
  byId('export-dialog').pressEscape();
  assert.equal(job.request.signal.aborted, false);
  assert.equal(shown().status, 'Publishing verified ZIP…');
  job.resolve({ name: 'Case - Presentation' });
  await settled();
  assert.equal(shown().status, 'Presentation complete');
  assert.equal(byId('export-summary').textContent,
    'Case - Presentation.zip is ready. Extract the whole ZIP, then open its HTML in Chrome or Edge.');
  assert.equal(state.exporting, false);
  click('export-done');
  assert.equal(byId('export-dialog').open, false);
});

test('a failed save stops the presentation before the back end, in the error style', async () => {
  const { jobs, byId, shown, click, dialog } = exportFixture({ flushed: false });
  dialog.openExportDialog();
  click('export-presentation');
  await settled();
  assert.equal(jobs.length, 0);
  assert.deepEqual([shown().status, shown().error], ['Export did not complete', true]);
  assert.equal(byId('export-summary').textContent, 'Save the graph successfully before exporting.');
});

test('nothing starts while an export, a library or a native operation runs, or a detail form stays open', async () => {
  for (const flag of ['exporting', 'libraryBusy', 'nativeBusy']) {
    const { state, jobs, click, dialog } = exportFixture();
    dialog.openExportDialog();
    state[flag] = true;
    click('export-editable');
    await settled();
    assert.equal(jobs.length, 0, flag);
  }
  const { jobs, calls, click, dialog, shown } = exportFixture({ submitted: false });
  dialog.openExportDialog();
  click('export-presentation');
  await settled();
  assert.deepEqual([jobs.length, calls.length, shown().options], [0, 0, true]);
});

test('a backup shows the new folder, and its cancelled and failed ends say existing backups are unchanged', async () => {
  const { jobs, byId, shown, click, dialog, calls } = exportFixture();
  dialog.openExportDialog();
  click('export-editable');
  assert.equal(shown().status, 'Choose where to back up the last saved version…');
  await settled();
  assert.equal(calls.some(([name]) => name === 'flush'), false, 'no save before a backup');
  assert.equal(jobs[0].request.graphId, 'graph-1');
  jobs[0].request.onProgress({ completed: 4, total: 8, file: 'assets/a.png', finishing: false, committing: false });
  jobs[0].resolve({ path: '/home/user/Case - Backup' });
  await settled();
  assert.deepEqual([shown().status, shown().error], ['Backup complete', false]);
  assert.deepEqual([byId('export-location').hidden, byId('export-location').textContent], [false, '/home/user/Case - Backup']);
  assert.equal(byId('export-file').textContent, '');

  // Cancel while the folder dialog is open; the bridge then ends the job.
  click('export-close');
  dialog.openExportDialog();
  assert.equal(byId('export-location').hidden, true);
  click('export-editable');
  await settled();
  click('export-cancel');
  click('export-cancel');
  assert.equal(jobs[1].request.signal.reason.message, 'Export cancelled.');
  jobs[1].reject(abortError('Export cancelled. No backup was created.'));
  await settled();
  assert.deepEqual([shown().status, shown().error, byId('export-summary').textContent],
    ['Backup cancelled', false, 'Export cancelled. No backup was created. Existing backups are unchanged.']);

  click('export-done');
  dialog.openExportDialog();
  click('export-editable');
  await settled();
  jobs[2].reject(new Error('Another export is already running.'));
  await settled();
  assert.deepEqual([shown().status, shown().error, byId('export-summary').textContent],
    ['Backup did not complete', true, 'Another export is already running. Existing backups are unchanged.']);
});

test('Cancel drops the progress that the pacing holds back, so "Cancelling…" stays until the job ends', async () => {
  const { byId, shown, click, clock, start } = exportFixture();
  const job = await start('export-editable');
  job.request.onProgress({ completed: 1, total: 10, file: 'assets/a.png', finishing: false, committing: false });
  clock.advance(50);
  job.request.onProgress({ completed: 4, total: 10, file: 'assets/b.png', finishing: false, committing: false });
  assert.equal(shown().status, '10%', 'the second figure waits for the interval');

  click('export-cancel');
  clock.advance(1000);
  assert.deepEqual([shown().status, shown().cancel, byId('export-file').textContent, byId('export-meter').value],
    ['Cancelling…', 'disabled', 'assets/a.png', 1]);
  assert.equal(clock.pending(), 0);

  job.reject(abortError('Export cancelled.'));
  await settled();
  assert.deepEqual([shown().status, shown().cancel], ['Backup cancelled', 'hidden']);
});

test('destroy removes every listener the dialog added', () => {
  const { dialog, doc, byId } = exportFixture();
  dialog.destroy();
  assert.deepEqual(
    [byId('export-dialog').listenerCount('click'), byId('export-dialog').listenerCount('cancel'), doc.listenerCount('keydown')],
    [0, 0, 0],
  );
});
