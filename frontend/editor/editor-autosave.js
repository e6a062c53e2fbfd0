import { createAutosave } from '../autosave/autosave.js';
import { assertValidGraph } from '../model/validate.js';

// What a save writes: the view's layout captured into the graph, the graph
// checked, every attachment with a file, and copies of both so that edits
// made while the write runs do not reach it.
export function editorSnapshot(graph, assetFiles, captureLayout) {
  captureLayout();
  assertValidGraph(graph);
  for (const attachment of graph.attachments) {
    if (!assetFiles.has(attachment.path)) {
      throw new Error(`Missing file: ${attachment.name}. Remove or replace this attachment before saving.`);
    }
  }
  return { graph: JSON.parse(JSON.stringify(graph)), files: new Map(assetFiles) };
}

export function saveErrorText(error) {
  return error ? `Could not save locally: ${error.message ?? String(error)}` : '';
}

// The editor's autosave queue over the backend.
export function createEditorAutosave(editor) {
  const { state, backend } = editor;
  return createAutosave({
    snapshot: () => editorSnapshot(editor.view.state.graph, state.assetFiles, () => editor.view.captureLayout()),
    write: ({ graph, files }) => backend.saveGraph(graph, files),
    onStateChange({ dirty, status, error }) {
      state.dirty = dirty;
      state.saveStatus = status;
      state.saveErrorText = saveErrorText(error);
      editor.renderHeader();
      if (error) editor.notify(state.saveErrorText, true);
    },
  });
}
