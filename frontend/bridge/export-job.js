export const EXPORT_CANCELLED = 'Export cancelled.';

// The export dialog tells a cancellation from a failure by this error name.
export function abortError(message) {
  const error = new Error(message);
  error.name = 'AbortError';
  return error;
}

// Runs one export command as a job: follows its progress events, asks the
// back end to cancel when the signal aborts, turns the back end's
// cancellation into an abort error, and always stops listening.
export async function runExportJob({ shell, invokeCommand, job, event, signal, onEvent, run }) {
  const cancel = () => {
    invokeCommand('cancel_export', { job }).catch(() => {
      // The job may already be over; there is nothing left to cancel.
    });
  };
  const stopListening = await shell.listen(event, (payload) => onEvent(payload, cancel));
  const onAbort = () => cancel();
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    signal?.throwIfAborted();
    return await run();
  } catch (error) {
    if (error?.message === EXPORT_CANCELLED) throw abortError(EXPORT_CANCELLED);
    throw error;
  } finally {
    signal?.removeEventListener('abort', onAbort);
    Promise.resolve(stopListening()).catch((error) => console.error('Could not stop listening to export progress:', error));
  }
}
