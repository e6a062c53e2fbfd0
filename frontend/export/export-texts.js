// What the export dialog shows for a job's progress and outcome; no DOM.
import { EXPORT_CANCELLED } from '../bridge/export-job.js';

export const PRESENTATION_EXPORT = Object.freeze({
  starting: 'Saving project and preparing presentation…',
  finishing: 'Verifying ZIP…',
  committing: 'Publishing verified ZIP…',
});

export const BACKUP_EXPORT = Object.freeze({
  starting: 'Choose where to back up the last saved version…',
  finishing: 'Verifying backup…',
  committing: 'Finishing verified backup…',
});

export const CANCELLING = 'Cancelling…';
export const SAVE_BEFORE_EXPORT = 'Save the graph successfully before exporting.';
const BACKUP_SUMMARY = 'The last saved graph and all its attachments were copied and verified in a new folder. '
  + 'Unsaved edits are not included. Import this folder to restore it.';
const BACKUPS_UNCHANGED = ' Existing backups are unchanged.';

const byteCount = (value) => (Number.isFinite(value) && value > 0 ? value : 0);

// The meter, status and file line for one progress event of the back end;
// `texts` is PRESENTATION_EXPORT or BACKUP_EXPORT.
export function progressDisplay(progress, texts) {
  const total = byteCount(progress?.total);
  const completed = byteCount(progress?.completed);
  const committing = progress?.committing === true;
  let status = `${Math.floor((100 * completed) / Math.max(total, 1))}%`;
  if (committing) status = texts.committing;
  else if (progress?.finishing === true) status = texts.finishing;
  return {
    max: total === 0 ? 1 : total,
    value: completed,
    status,
    file: typeof progress?.file === 'string' ? progress.file : '',
    committing,
  };
}

// A cancelled job: the bridge's abort error, or the back end's own text.
export function isCancellation(error) {
  return error?.name === 'AbortError' || error?.message === EXPORT_CANCELLED;
}

const messageOf = (error) => error?.message ?? String(error);

export function presentationOutcome({ name, error }) {
  if (error === undefined) {
    return {
      title: 'Presentation complete',
      message: `${name}.zip is ready. Extract the whole ZIP, then open its HTML in Chrome or Edge.`,
      error: false,
    };
  }
  const cancelled = isCancellation(error);
  return { title: cancelled ? 'Export cancelled' : 'Export did not complete', message: messageOf(error), error: !cancelled };
}

export function backupOutcome({ error }) {
  if (error === undefined) return { title: 'Backup complete', message: BACKUP_SUMMARY, error: false };
  const cancelled = isCancellation(error);
  return {
    title: cancelled ? 'Backup cancelled' : 'Backup did not complete',
    message: `${messageOf(error)}${BACKUPS_UNCHANGED}`,
    error: !cancelled,
  };
}
