// The export dialog: choosing an export, following its progress, cancelling
// it and showing its result. The back end picks the destination and does
// all writing; this side saves first (presentation), starts the job through
// the backend, and shows what comes back.
//
// createExportDialog takes the page's `doc`, the `backend` (exportPresentation,
// exportBackup), the editor `state` (exporting, exportAbort, libraryBusy,
// nativeBusy, autosave, assetFiles) and hooks: `graph()` the open graph,
// `setBusyInert(busy)` and `submitOpenDetailForm()`; `clock` ({now,
// setTimer, clearTimer}) paces the progress shown.
import { abortError, EXPORT_CANCELLED } from '../bridge/export-job.js';
import {
  BACKUP_EXPORT, CANCELLING, PRESENTATION_EXPORT, SAVE_BEFORE_EXPORT,
  backupOutcome, presentationOutcome, progressDisplay,
} from './export-texts.js';
import { createPacedDisplay } from './paced-display.js';

// How often the dialog shows a running job's percentage and file at most.
const PROGRESS_INTERVAL_MS = 200;

function exportElements(doc) {
  const byId = (id) => doc.getElementById(id);
  return {
    dialog: byId('export-dialog'),
    close: byId('export-close'),
    options: byId('export-options'),
    progress: byId('export-progress'),
    status: byId('export-status'),
    location: byId('export-location'),
    meter: byId('export-meter'),
    file: byId('export-file'),
    cancel: byId('export-cancel'),
    summary: byId('export-summary'),
    resultActions: byId('export-result-actions'),
    done: byId('export-done'),
    // A browser's "Show exported files" with its help and error lines; the
    // desktop never shows them.
    extras: [byId('export-show-files'), byId('export-show-help'), byId('export-show-error')],
  };
}

export function createExportDialog({ doc, backend, state, hooks, clock = {} }) {
  const elements = exportElements(doc);
  const { dialog, status, meter, cancel } = elements;
  const progressShown = createPacedDisplay(showProgress, { interval: PROGRESS_INTERVAL_MS, ...clock });

  function resetExportDialog() {
    for (const element of [elements.location, elements.summary, elements.resultActions, ...elements.extras]) {
      element.hidden = true;
    }
    elements.file.textContent = '';
    meter.max = 1;
    meter.value = 0;
    meter.hidden = false;
    cancel.hidden = false;
    status.classList.remove('error');
  }

  function showArea({ choosing }) {
    elements.options.hidden = !choosing;
    elements.progress.hidden = choosing;
    elements.close.hidden = !choosing;
  }

  function openExportDialog() {
    if (state.exporting) return;
    resetExportDialog();
    showArea({ choosing: true });
    if (!dialog.open) dialog.showModal();
  }

  function showExportResult({ title, message, error }) {
    progressShown.cancel();
    status.textContent = title;
    status.classList.toggle('error', error === true);
    meter.hidden = true;
    elements.summary.textContent = message;
    elements.summary.hidden = false;
    elements.resultActions.hidden = false;
    elements.close.hidden = false;
    elements.done.focus();
  }

  function showProgress(shown) {
    meter.max = shown.max;
    meter.value = shown.value;
    status.textContent = shown.status;
    elements.file.textContent = shown.file;
  }

  // A new phase (verifying, publishing) shows at once; publishing cannot be
  // cancelled.
  let shownPhase = null;
  function onProgress(progress, texts) {
    const shown = progressDisplay(progress, texts);
    if (shown.committing) cancel.disabled = true;
    const phase = shown.committing ? 'committing' : progress?.finishing === true ? 'finishing' : 'copying';
    if (phase === shownPhase) {
      progressShown.push(shown);
      return;
    }
    shownPhase = phase;
    progressShown.showNow(shown);
  }

  // The job's state on the page; answers the signal that cancels it.
  function beginJob(texts) {
    state.exporting = true;
    hooks.setBusyInert(true);
    state.exportAbort = new AbortController();
    shownPhase = null;
    resetExportDialog();
    showArea({ choosing: false });
    cancel.disabled = false;
    cancel.textContent = 'Cancel';
    status.textContent = texts.starting;
    // The focus stays inside the dialog, where Escape is handled.
    cancel.focus();
    return state.exportAbort.signal;
  }

  function endJob() {
    state.exportAbort = null;
    state.exporting = false;
    hooks.setBusyInert(false);
    cancel.hidden = true;
  }

  // Progress held back by the pacing came before the cancel: shown later,
  // it would replace "Cancelling…" with a figure the job has left behind.
  function cancelExport() {
    if (!state.exporting || !state.exportAbort || cancel.disabled) return;
    state.exportAbort.abort(abortError(EXPORT_CANCELLED));
    progressShown.cancel();
    cancel.disabled = true;
    status.textContent = CANCELLING;
  }

  async function runPresentationExport() {
    if (state.exporting || !hooks.submitOpenDetailForm()) return;
    const signal = beginJob(PRESENTATION_EXPORT);
    let outcome;
    try {
      // The presentation shows the graph exactly as on screen, saved first.
      if (!(await state.autosave.flush({ force: true }))) throw new Error(SAVE_BEFORE_EXPORT);
      const { name } = await backend.exportPresentation({
        graph: JSON.parse(JSON.stringify(hooks.graph())),
        assets: new Map(state.assetFiles),
        signal,
        onProgress: (progress) => onProgress(progress, PRESENTATION_EXPORT),
      });
      outcome = presentationOutcome({ name });
    } catch (error) {
      outcome = presentationOutcome({ error });
    }
    showExportResult(outcome);
    endJob();
  }

  // The backup copies the last saved revision; unsaved edits stay out.
  async function runBackupExport() {
    if (state.exporting || state.libraryBusy || state.nativeBusy) return;
    const signal = beginJob(BACKUP_EXPORT);
    let outcome;
    try {
      const { path } = await backend.exportBackup({
        graphId: hooks.graph().graph.id,
        signal,
        onProgress: (progress) => onProgress(progress, BACKUP_EXPORT),
      });
      elements.location.textContent = path;
      elements.location.hidden = false;
      elements.file.textContent = '';
      outcome = backupOutcome({});
    } catch (error) {
      outcome = backupOutcome({ error });
    }
    showExportResult(outcome);
    endJob();
  }

  function closeWhenIdle() {
    if (!state.exporting && dialog.open) dialog.close();
  }

  const actions = {
    'export-presentation': runPresentationExport,
    'export-editable': runBackupExport,
    'export-close': closeWhenIdle,
    'export-done': closeWhenIdle,
    'export-cancel': cancelExport,
  };

  function onClick(event) {
    const button = event.target?.closest?.('[data-action]');
    if (button && dialog.contains(button)) actions[button.dataset.action]?.();
  }

  // Escape while a job runs cancels it and keeps the dialog; otherwise it
  // closes the dialog as usual. The key is taken on its way down, wherever
  // the focus is, so that no close request reaches the dialog.
  function onKeyDown(event) {
    if (event.key !== 'Escape' || !dialog.open || !state.exporting) return;
    event.preventDefault();
    event.stopPropagation();
    cancelExport();
  }

  function onCancel(event) {
    if (!state.exporting) return;
    event.preventDefault();
    cancelExport();
  }

  dialog.addEventListener('click', onClick);
  dialog.addEventListener('cancel', onCancel);
  doc.addEventListener('keydown', onKeyDown, true);

  return {
    openExportDialog,
    cancelExport,
    pageActions: { 'export-folder': openExportDialog },
    destroy() {
      progressShown.cancel();
      dialog.removeEventListener('click', onClick);
      dialog.removeEventListener('cancel', onCancel);
      doc.removeEventListener('keydown', onKeyDown, true);
    },
  };
}
