import { runLibraryOperation } from './library-operation.js';

// Save: a write even when nothing changed, which also makes a never-saved
// graph a project of the library. A failure shows in the save status alone.
export async function saveNow(editor) {
  if (await editor.state.autosave.flush({ force: true })) editor.notify('Saved on this computer.');
}

// Import graph: the back end asks for the folder and its own questions; an
// imported graph is already a project of the library, so it opens as saved.
export async function importGraphFolder(editor) {
  try {
    await runLibraryOperation(editor, async () => {
      const payload = await editor.backend.importGraph();
      if (payload === null) return;
      editor.loadGraph(payload.graph, payload.assets);
      editor.notify(`Imported ${payload.graph.graph.title}. Saved on this computer.`);
    });
  } catch (error) {
    editor.notify(`Could not import graph: ${error?.message ?? String(error)}`, true);
  }
}
