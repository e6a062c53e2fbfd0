import { pruneAndMark } from './attachments.js';
import { deleteQuestion, removeSelection } from './deletion.js';

// Deletes the selected node with its links, or the selected link, once the
// user agrees; a node's remembered places go with it.
export function deleteSelection(editor) {
  const { view } = editor;
  const { selection, graph } = view.state;
  if (!selection || !view.selectedItem()) return;
  if (!editor.confirm(deleteQuestion(graph, selection))) return;
  removeSelection(graph, selection);
  if (selection.kind === 'node') {
    view.state.positions.delete(selection.id);
    view.state.graph3dPositions.delete(selection.id);
  }
  view.state.selection = null;
  editor.state.detailsOpen = false;
  pruneAndMark(editor);
  editor.renderAll();
}
