import { openEdgeForm } from './edge-form.js';
import { editGraphDetails } from './graph-details.js';
import { openNodeForm } from './node-form.js';
import { openTypeForm } from './type-form.js';
import { deleteType, openTypesAdmin } from './types-admin.js';

// The click actions of the editing forms, for the page's action table.
export function formActions(editor) {
  const { view } = editor;
  const selected = (kind) => (view.state.selection?.kind === kind ? view.selectedItem() : null);
  return {
    'edit-graph': () => editGraphDetails(editor),
    'add-node': () => openNodeForm(editor),
    'edit-node': () => {
      const node = selected('node');
      if (node) openNodeForm(editor, node);
    },
    'add-edge': (element) => openEdgeForm(editor, null, { fromId: element?.dataset.from ?? null }),
    'edit-edge': () => {
      const edge = selected('edge');
      if (edge) openEdgeForm(editor, edge);
    },
    'manage-types': () => openTypesAdmin(editor),
    'add-type': (element) => openTypeForm(editor, element.dataset.kind),
    'edit-type': (element) => openTypeForm(editor, element.dataset.kind, element.dataset.id),
    'delete-type': (element) => deleteType(editor, element.dataset.kind, element.dataset.id),
    'close-dialog': () => editor.doc.getElementById('editor-dialog').close(),
  };
}
