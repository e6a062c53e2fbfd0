import { RECOVERY_NOTICE_MS } from '../editor/startup.js';
import { newGraph } from '../model/graph.js';
import { assertValidGraph } from '../model/validate.js';
import { runLibraryOperation } from './library-operation.js';
import { deleteConfirmationHtml, savedGraphsHtml } from './saved-graphs-markup.js';

const messageOf = (error) => error?.message ?? String(error);
const KICKER = 'GRAPH / SAVED';

// The "Saved graphs" dialog: the library's list, opening a saved graph and
// deleting one after a confirmation. `editor` gives the page (doc), the
// backend, the editor state, the view, the form dialogs and the editor's
// hooks (loadGraph, closeDetails, notify, setBusyInert).
export function createSavedGraphs(editor) {
  const { doc, state, backend } = editor;
  const dialog = doc.getElementById('editor-dialog');
  const isOpenGraph = (id) => editor.view.state.graph.graph.id === id;
  const inDialog = (selector) => doc.querySelector(`#dialog-body ${selector}`);
  const confirmationShown = () => inDialog('[data-action="confirm-delete-graph"]') !== null;

  function showList(list) {
    state.savedGraphList = list;
    state.pendingDelete = null;
    editor.forms.openEditorContent({ title: 'Saved graphs', kicker: KICKER, bodyHtml: savedGraphsHtml(list) });
  }

  // Answers whether the list is shown.
  async function showSavedGraphs() {
    // The list should show the open graph as it is; a failed write does
    // not keep the user from the list.
    if (state.dirty) await state.autosave.flush();
    try {
      showList(await backend.listGraphs());
      return true;
    } catch (error) {
      editor.notify(`Could not list local graphs: ${messageOf(error)}`, true);
      return false;
    }
  }

  // An answer that arrives after the open graph changed is dropped, and the
  // change is written at once, since it was made while the page waited.
  async function openSavedGraph(id) {
    try {
      await runLibraryOperation(editor, async () => {
        const noted = state.changeCount;
        const payload = await backend.openGraph(id);
        if (state.changeCount !== noted) {
          state.autosave.flush({ force: true });
          return;
        }
        if (payload === null) return;
        assertValidGraph(payload.graph);
        dialog.close();
        editor.loadGraph(payload.graph, payload.assets);
        if (payload.recovery) editor.notify(payload.recovery, false, RECOVERY_NOTICE_MS);
        else editor.notify(`Opened ${payload.graph.graph.title}.`);
      });
    } catch (error) {
      editor.notify(`Could not open saved graph: ${messageOf(error)}`, true);
    }
  }

  function confirmDeleteGraph(id) {
    if (state.deleting) return;
    const entry = state.savedGraphList.find((candidate) => candidate.id === id);
    if (!entry) return;
    state.pendingDelete = entry;
    editor.forms.openEditorContent({
      title: 'Delete saved graph?',
      kicker: KICKER,
      closable: false,
      bodyHtml: deleteConfirmationHtml(entry, { openGraph: isOpenGraph(entry.id) }),
    });
    inDialog('[data-action="cancel-delete-graph"]').focus();
  }

  // The blank graph that follows a deleted open graph is clean: it is
  // written only after its first edit.
  function replaceWithBlankGraph() {
    editor.closeDetails();
    editor.loadGraph(newGraph(), new Map());
    state.autosave.reset();
  }

  function showDeleteFailure(error) {
    const text = `Could not delete saved graph: ${messageOf(error)}`;
    const line = inDialog('#delete-graph-error');
    if (line) line.textContent = text;
    editor.notify(text, true);
  }

  // No save of the open graph runs against the project while it is deleted:
  // the autosave waits, and writes what is pending once the deletion is over.
  async function deleteSavedGraph() {
    const entry = state.pendingDelete;
    if (!entry || state.deleting || state.libraryBusy || state.exporting || state.nativeBusy) return;
    state.deleting = true;
    state.libraryBusy = true;
    editor.setBusyInert(true);
    try {
      await state.autosave.pause();
      await backend.deleteGraph(entry.id);
      if (isOpenGraph(entry.id)) replaceWithBlankGraph();
      // When the list cannot be read again, its error stays in view, and
      // the list last read, without the deleted graph, takes the question's
      // place.
      if (await showSavedGraphs()) editor.notify(`Deleted ${entry.title}.`);
      else showList(state.savedGraphList.filter((listed) => listed !== entry));
    } catch (error) {
      showDeleteFailure(error);
    } finally {
      state.deleting = false;
      state.libraryBusy = false;
      editor.setBusyInert(false);
      state.autosave.resume();
      (inDialog('[data-action="cancel-delete-graph"]') ?? inDialog('[data-action="close-dialog"]'))?.focus();
    }
  }

  // Escape while a deletion runs does nothing; while one is being confirmed
  // it goes back to the list instead of closing the dialog. The key is held
  // before the dialog sees it, and a close request that comes another way
  // is held by its cancel event.
  function holdEscape(event) {
    if (!state.deleting && !confirmationShown()) return;
    event.preventDefault();
    if (!state.deleting) showSavedGraphs();
  }
  const onKeydown = (event) => {
    if (event.key === 'Escape') holdEscape(event);
  };
  dialog.addEventListener('keydown', onKeydown);
  dialog.addEventListener('cancel', holdEscape);

  return {
    showSavedGraphs,
    openSavedGraph,
    confirmDeleteGraph,
    deleteSavedGraph,
    actions: {
      'saved-graphs': () => showSavedGraphs(),
      'open-local-graph': (element) => openSavedGraph(element.dataset.id),
      'delete-local-graph': (element) => confirmDeleteGraph(element.dataset.id),
      'cancel-delete-graph': () => showSavedGraphs(),
      'confirm-delete-graph': () => deleteSavedGraph(),
    },
    destroy() {
      dialog.removeEventListener('keydown', onKeydown);
      dialog.removeEventListener('cancel', holdEscape);
    },
  };
}
