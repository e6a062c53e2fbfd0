// An editor over plain objects: the state, the view's state and the few page
// elements that loading a graph touches, with every outside call recorded.
import { createGraphViewState } from '../../frontend/graph-view/state.js';
import { createEditorState } from '../../frontend/editor/editor-state.js';
import { loadGraph } from '../../frontend/editor/load-graph.js';
import { newGraph } from '../../frontend/model/graph.js';

export function fakeEditor({ restoreGraph = async () => null } = {}) {
  const calls = [];
  const notices = [];
  const elements = {
    'planning-dialog': { open: true, close() { this.open = false; } },
    'timeline-future': { checked: true },
    search: { value: 'harbour' },
  };
  const view = {
    state: createGraphViewState(newGraph(), () => {}),
    destroy3D: () => calls.push('destroy3D'),
    closePreviewViewer: () => calls.push('closePreviewViewer'),
    showViewMode: () => calls.push(`showViewMode ${view.state.viewMode}`),
  };
  const state = createEditorState({ demoLibrary: null });
  state.autosave = { reset: (options) => calls.push(['reset', options]) };
  const editor = {
    doc: { getElementById: (id) => elements[id] },
    view,
    state,
    backend: { restoreGraph },
    renderAll: () => calls.push('renderAll'),
    notify: (...notice) => notices.push(notice),
    setBusyInert: (busy) => calls.push(['inert', busy]),
    loadGraph: (graph, files, unsaved) => loadGraph(editor, graph, files, unsaved),
  };
  return { editor, calls, notices, elements };
}
