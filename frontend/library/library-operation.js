// One library operation or export at a time. A request made while one runs
// is dropped without a word; a graph with unsaved changes is written first,
// and when that write fails the operation does not run (the save status
// already says why). The page is inert while the operation runs, and live
// again whatever happens; the operation's own failure reaches the caller.
// Answers what the operation answered, or undefined when it did not run.
export async function runLibraryOperation(editor, operation) {
  const { state } = editor;
  if (state.libraryBusy || state.exporting) return undefined;
  state.libraryBusy = true;
  editor.setBusyInert(true);
  try {
    if (state.dirty && !(await state.autosave.flush())) return undefined;
    return await operation();
  } finally {
    state.libraryBusy = false;
    editor.setBusyInert(false);
  }
}
