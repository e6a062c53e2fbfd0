import { detachFile, pickAndAttach, removeTranscript } from './attachments.js';
import { deleteSelection } from './delete-selection.js';
import { openFileDetails } from './file-details.js';

function selectionTarget(view) {
  const { selection, graph } = view.state;
  return selection && view.selectedItem() ? { kind: selection.kind, id: selection.id, graph } : null;
}

// Expands or collapses an attachment card; a collapsed card's media stop.
function toggleCard(button) {
  const content = button.closest('.attachment-card')?.querySelector('.attachment-content');
  if (!content) return;
  const expanded = button.getAttribute('aria-expanded') !== 'true';
  button.setAttribute('aria-expanded', String(expanded));
  content.hidden = !expanded;
  if (!expanded) for (const media of content.querySelectorAll('audio, video')) media.pause();
}

// The attachment viewer of the graph view shows the file in the window:
// a new browsing context would be refused by the shell anyway.
function openAttachment(view, id) {
  const index = view.previewEntries().findIndex((entry) => entry.id === id);
  if (index >= 0) view.openPreviewViewer(index);
}

// The click actions of the detail dialog and its attachments.
export function detailActions(editor) {
  const { view, state } = editor;
  const pickFor = (inputName, element) => {
    const target = selectionTarget(view);
    if (!target) return;
    if (inputName === 'attachment-file') state.attachTarget = target;
    else state.transcriptTarget = { ...target, attachmentId: element.dataset.id ?? null };
    pickAndAttach(editor, inputName);
  };
  return {
    'delete-node': () => deleteSelection(editor),
    'delete-edge': () => deleteSelection(editor),
    'edit-attachment': (element) => openFileDetails(editor, element.dataset.id),
    'remove-attachment': (element) => detachFile(editor, element.dataset.id),
    'add-file': (element) => pickFor('attachment-file', element),
    'add-audio-transcript': (element) => pickFor('audio-transcript-files', element),
    'add-transcript': (element) => pickFor('transcript-file', element),
    'remove-transcript': (element) => removeTranscript(editor, element.dataset.id),
    'toggle-attachment': (element) => toggleCard(element),
    'open-attachment': (element) => openAttachment(view, element.dataset.id),
  };
}
