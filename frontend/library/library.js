import { importGraphFolder, saveNow } from './save-and-import.js';
import { createSavedGraphs } from './saved-graphs.js';
import { startActions } from './start-dialog.js';

// How the editor reaches the project library and starts new graphs: Save,
// Open (the saved graphs), Import graph and New (the start dialog).
export function createLibrary(editor) {
  const savedGraphs = createSavedGraphs(editor);
  return {
    ...savedGraphs,
    actions: {
      'save-graph': () => saveNow(editor),
      'open-graph': () => importGraphFolder(editor),
      ...savedGraphs.actions,
      ...startActions(editor),
    },
    destroy: savedGraphs.destroy,
  };
}
