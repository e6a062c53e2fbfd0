import { assertValidGraph } from '../model/validate.js';

export const RECOVERY_NOTICE_MS = 15000;
export const EDITABLE_EXPORT_NOTE = 'Back up the last saved version in a new folder. Unsaved edits are not included.';

// Opens the last project, or on first start the demonstration case, unless
// the user changed the blank graph meanwhile. The page stays inert until the
// answer is in.
export async function restoreLastProject(editor) {
  const { state, backend } = editor;
  const noted = state.changeCount;
  editor.setBusyInert(true);
  try {
    const payload = await backend.restoreGraph();
    if (payload === null || state.changeCount !== noted) return;
    assertValidGraph(payload.graph);
    editor.loadGraph(payload.graph, payload.assets);
    if (payload.recovery) editor.notify(payload.recovery, false, RECOVERY_NOTICE_MS);
  } catch (error) {
    editor.notify(`Could not restore the last saved graph: ${error.message}`, true);
  } finally {
    editor.setBusyInert(false);
  }
}

// The close guard listens for the window's close requests; without it the
// page could lose edits on closing, so it stays inert for good.
export async function protectWindowClose(editor, closeGuard) {
  try {
    await editor.backend.protectClose(closeGuard);
    return true;
  } catch (error) {
    editor.setBusyInert(true);
    editor.keepInert = true;
    editor.notify(`Could not enable safe application closing: ${error?.message ?? String(error)}`, true);
    return false;
  }
}

// Registers a listener through `listen`; one that cannot be registered says
// so in the notice, naming `what` it would have heard.
async function listenOrNotify(editor, what, listen) {
  try {
    await listen();
  } catch (error) {
    editor.notify(`Could not listen for ${what}: ${error?.message ?? String(error)}`, true);
  }
}

// A copy the window could not save says so in the notice, with its reason.
export const reportFailedDownloads = (editor) =>
  listenOrNotify(editor, 'failed downloads', () =>
    editor.backend.onDownloadFailed(({ name, reason }) => editor.notify(`Could not save ${name}: ${reason}`, true)));

// Downloads run in the shell, beside the page: the close guard waits for
// them as for any native operation, since closing would lose the copy.
export const countRunningDownloads = (editor) =>
  listenOrNotify(editor, 'running downloads', () =>
    editor.backend.onDownloadsRunning((count) => {
      editor.state.downloadsRunning = count;
    }));
