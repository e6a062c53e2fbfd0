import { attachmentPath } from '../model/attachment-path.js';
import { newId } from '../model/ids.js';
import { findItem } from './items.js';
import { pruneAttachments } from './pruning.js';
import { importAudioTranscript } from './transcript-import.js';

// After files left the document: unlisted attachments pruned (and a plan
// that pointed at them started afresh), the change marked.
export function pruneAndMark(editor) {
  const { view, state } = editor;
  if (pruneAttachments(view.state.graph, state.assetFiles)) view.state.navigationIndex = -1;
  editor.markChanged();
}

// Adds the picked file records as attachments of the item files were asked
// for, provided that item is still in the open graph.
export function attachFiles(editor, event) {
  const { view, state } = editor;
  if (view.state.presentationMode) return;
  const target = state.attachTarget;
  const graph = view.state.graph;
  const item = target && target.graph === graph ? findItem(graph, target.kind, target.id) : null;
  if (!item) return;
  try {
    const records = [...event.target.files];
    for (const record of records) {
      const id = newId('asset');
      const path = attachmentPath(id, record.name);
      state.assetFiles.set(path, record);
      graph.attachments.push({ id, path, name: record.name, mime: record.mime || 'application/octet-stream', source: '' });
      item.attachmentIds.push(id);
    }
    editor.markChanged();
    editor.renderAll(false);
    editor.notify(`${records.length} file(s) attached. Autosave will keep them on this computer.`);
  } catch (error) {
    editor.notify(`Could not attach file: ${error?.message ?? String(error)}`, true);
  }
}

// Picks files through the back end for the input's purpose: attachments
// ("attachment-file") or an audio transcript import. Pending edits are
// saved first, and a graph never saved gets its project that way, to copy
// the files into; a saved, unchanged graph is not written again, which
// would push its real previous revision out of the library. A pick that
// ends after another graph was loaded is dropped. The page is inert
// meanwhile and live again however it ends.
export async function pickAndAttach(editor, inputName) {
  const { state, view, backend } = editor;
  if (state.libraryBusy || state.exporting) return;
  const graph = view.state.graph;
  editor.setBusyInert(true);
  try {
    if (!(await state.autosave.flush({ force: !backend.hasProject(graph.graph.id) }))) return;
    const records = await backend.pickAttachments(graph.graph.id);
    if (view.state.graph !== graph || records.length === 0) return;
    if (inputName === 'attachment-file') attachFiles(editor, { target: { files: records } });
    else await importAudioTranscript(editor, records);
  } catch (error) {
    editor.notify(`Could not attach files: ${error?.message ?? String(error)}`, true);
  } finally {
    editor.setBusyInert(false);
  }
}

// Takes a file off the selected item; the attachment itself goes only when
// nothing else lists it.
export function detachFile(editor, id) {
  const item = editor.view.selectedItem();
  if (!item) return;
  item.attachmentIds = item.attachmentIds.filter((listed) => listed !== id);
  pruneAndMark(editor);
  editor.renderAll(false);
}

// Takes the transcript off an audio attachment of the selected item.
export function removeTranscript(editor, id) {
  const { view } = editor;
  const item = view.selectedItem();
  if (!item?.attachmentIds.includes(id)) return;
  const audio = view.state.graph.attachments.find((attachment) => attachment.id === id);
  if (audio) delete audio.transcriptId;
  pruneAndMark(editor);
  editor.renderAll(false);
}
