// An editor over plain objects for the library dialogs: the editor dialog
// with whatever content was last shown in it, a scripted backend and
// autosave, and every outside call recorded in order.
import { createEditorState } from '../../frontend/editor/editor-state.js';
import { validGraph } from './graph-fixture.js';

// The editor dialog and the page's lookups into its content.
function fakeEditorDialog(events) {
  let shown = null;
  let elements = new Map();
  const listeners = new Map();
  const dialog = {
    open: false,
    addEventListener: (type, listener) => listeners.set(type, listener),
    removeEventListener: (type) => listeners.delete(type),
    close() {
      dialog.open = false;
      shown = null;
    },
    // Answers whether the listener prevented the default.
    dispatch(type, properties = {}) {
      let prevented = false;
      listeners.get(type)?.({ ...properties, preventDefault: () => { prevented = true; } });
      return prevented;
    },
  };
  const contains = (selector) => {
    const [, action, id] = selector.match(/^\[data-action="([^"]+)"\]$|^#([\w-]+)$/);
    const markup = shown.head + shown.bodyHtml;
    return markup.includes(action ? `data-action="${action}"` : `id="${id}"`);
  };
  function querySelector(selector) {
    const inner = selector.replace(/^#dialog-body /, '');
    if (!shown || !contains(inner)) return null;
    if (!elements.has(inner)) elements.set(inner, { textContent: '', focus: () => events.push(`focus ${inner}`) });
    return elements.get(inner);
  }
  function openEditorContent({ title, kicker, bodyHtml, closable = true }) {
    shown = { title, kicker, bodyHtml, closable, head: closable ? '<button data-action="close-dialog">' : '' };
    elements = new Map();
    dialog.open = true;
    events.push(`show ${title}`);
  }
  return { dialog, querySelector, openEditorContent, shown: () => shown };
}

export function fakeLibraryEditor({ graph = validGraph(), list = [], open = async () => null, remove = async () => {} } = {}) {
  const events = [];
  const notices = [];
  const editorDialog = fakeEditorDialog(events);
  const state = createEditorState({ demoLibrary: null });
  state.autosave = {
    flushAnswer: true,
    async flush(options = {}) {
      events.push(options.force ? 'flush forced' : 'flush');
      return state.autosave.flushAnswer;
    },
    async pause() { events.push('pause'); },
    resume: () => events.push('resume'),
    reset: (options) => events.push(options ? `reset ${JSON.stringify(options)}` : 'reset'),
  };
  const backend = {
    async listGraphs() {
      events.push('list');
      return typeof list === 'function' ? list() : list;
    },
    async openGraph(id) {
      events.push(`open ${id}`);
      return open(id, state);
    },
    async deleteGraph(id) {
      events.push(`delete ${id}`);
      return remove(id);
    },
  };
  const editor = {
    doc: {
      getElementById: (id) => (id === 'editor-dialog' ? editorDialog.dialog : null),
      querySelector: editorDialog.querySelector,
    },
    state,
    backend,
    view: { state: { graph } },
    forms: { openEditorContent: editorDialog.openEditorContent },
    loadGraph(loaded, files, unsaved) {
      events.push(`load ${loaded.graph.title}${unsaved ? ' unsaved' : ''}`);
      editor.view.state.graph = loaded;
      editor.loadedFiles = files;
    },
    closeDetails: () => events.push('close details'),
    notify: (...notice) => notices.push(notice),
    setBusyInert: (busy) => events.push(`inert ${busy}`),
  };
  return { editor, events, notices, dialog: editorDialog.dialog, shown: editorDialog.shown };
}
