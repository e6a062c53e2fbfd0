export const WAIT_BEFORE_CLOSING = 'Wait for the current operation to finish before closing.';
export const OPEN_EDIT_BEFORE_CLOSING = 'Save or cancel the open edit before closing the app.';

// Decides, for one native close request, whether the window may close:
// never while an operation runs or an edit is open, and only once the graph
// counts as saved.
export function createCloseGuard({ isBusy, hasOpenEdit, submitOpenDetailForm, setBusyInert, flush, notify }) {
  return async function closeGuard() {
    if (isBusy()) {
      notify(WAIT_BEFORE_CLOSING, true);
      return false;
    }
    if (hasOpenEdit()) {
      notify(OPEN_EDIT_BEFORE_CLOSING, true);
      return false;
    }
    if (!submitOpenDetailForm()) return false;
    setBusyInert(true);
    try {
      return await flush();
    } finally {
      setBusyInert(false);
    }
  };
}
