import { closeOnBackdrop } from '../dom/backdrop-close.js';
import { makeSortable } from '../dom/sortable.js';
import { moveItem } from '../model/move-item.js';
import { replaceFailedMedia } from '../viewer/failed-media.js';

// The detail dialog's attachment cards reorder the selected item's files.
function wireAttachmentOrder(editor) {
  const { doc, view } = editor;
  makeSortable(
    doc.getElementById('detail-content'),
    (from, to) => {
      const item = view.selectedItem();
      if (!item) return;
      moveItem(item.attachmentIds, from, to);
      editor.markChanged();
      editor.renderAll(false);
      editor.notify('Attachment order saved.');
    },
    () => !view.state.presentationMode && view.selectedItem() !== null,
  );
}

function wireDetailDialog(editor) {
  const dialog = editor.doc.getElementById('detail-dialog');
  // A dialog closed and opened again in one turn is not closed any more
  // when its close event arrives.
  dialog.addEventListener('close', () => {
    if (!dialog.open) editor.detailsClosed();
  });
  closeOnBackdrop(dialog, () => dialog.close());
  replaceFailedMedia(editor.doc.getElementById('detail-content'), { doc: editor.doc, className: 'attachment-missing' });
}

// Leaving or hiding the page: a dirty graph is written, and the web view
// asks before it unloads one.
function wireLeaving(editor) {
  const { state } = editor;
  const flushDirty = () => {
    if (state.dirty) state.autosave.flush();
  };
  window.addEventListener('beforeunload', (event) => {
    if (!state.dirty) return;
    event.preventDefault();
    event.returnValue = '';
  });
  editor.doc.addEventListener('visibilitychange', () => {
    if (editor.doc.visibilityState === 'hidden') flushDirty();
  });
  window.addEventListener('pagehide', flushDirty);
}

export function wirePage(editor) {
  wireAttachmentOrder(editor);
  wireDetailDialog(editor);
  wireLeaving(editor);
}
