// After a node or link form saved: the item becomes the selection and the
// detail dialog is to show it, from the first preview page.
export function selectSavedItem(editor, kind, id) {
  const { view, state } = editor;
  view.state.selection = { kind, id };
  state.detailsOpen = true;
  view.state.previewPage = 0;
  editor.markChanged();
}
