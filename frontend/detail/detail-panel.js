import { openEdgeForm } from '../forms/edge-form.js';
import { openNodeForm } from '../forms/node-form.js';
import { detailSupportHtml } from './detail-markup.js';

function expandedCardIds(support) {
  const toggles = support?.querySelectorAll('.attachment-toggle[aria-expanded="true"]') ?? [];
  return new Set([...toggles].map((toggle) => toggle.dataset.id));
}

// The detail dialog of the selection: its form, built again only for
// another item so that typing survives redraws, then its files, its
// connections and the delete button, built anew every time.
export function renderDetailPanel(editor) {
  const { doc, view, state } = editor;
  const dialog = doc.getElementById('detail-dialog');
  const content = doc.getElementById('detail-content');
  view.clearAudioPlayers(content);
  const { selection, presentationMode, graph } = view.state;
  const item = view.selectedItem();
  const close = () => {
    state.detailFormKey = null;
    if (dialog.open) dialog.close();
    content.replaceChildren();
  };
  if (!item || !state.detailsOpen || presentationMode) {
    close();
    return;
  }
  const key = `${selection.kind}:${selection.id}`;
  const expanded = expandedCardIds(doc.getElementById('detail-support'));
  if (key !== state.detailFormKey || !doc.getElementById('detail-form')) {
    if (selection.kind === 'node') openNodeForm(editor, item, { inDetail: true });
    else openEdgeForm(editor, item, { inDetail: true });
    state.detailFormKey = key;
  }
  // A link of a graph with a single node opens no form (its notice says why).
  const support = doc.getElementById('detail-support');
  if (!support) {
    state.detailsOpen = false;
    close();
    return;
  }
  support.innerHTML = detailSupportHtml(graph, selection.kind, item, expanded, {
    url: (attachment) => editor.attachmentUrl(attachment),
    audioMarkup: (attachment, url) => view.audioMarkup(attachment, url),
  });
  view.hydrateAudioPlayers(support);
}
