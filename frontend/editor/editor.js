import { createDesktopBackend } from '../bridge/desktop-backend.js';
import { createGraphView } from '../graph-view/graph-view.js';
import { dragNodeToPointer } from '../graph-view/node-drag.js';
import { renderDetailPanel } from '../detail/detail-panel.js';
import { createFormDialogs } from '../forms/form-dialog.js';
import { createExportDialog } from '../export/export-dialog.js';
import { createDemoLibrary } from '../library/demo-library.js';
import { createLibrary } from '../library/library.js';
import { newGraph, touchUpdatedAt } from '../model/graph.js';
import { createPresentationMode } from '../navigation/presentation-mode.js';
import { createRevealTimeline } from '../timeline/timeline.js';
import { parseTranscript } from '../transcript/parse.js';
import { isPdfFile } from '../viewer/pdf-signature.js';
import { wireClicks } from './actions.js';
import { createCloseGuard } from './close-guard.js';
import { createDescriptionDialog } from '../description/description-dialog.js';
import { createEditorAutosave } from './editor-autosave.js';
import { createEditorState } from './editor-state.js';
import { renderFilters } from './filters.js';
import { renderHeader } from './header.js';
import { loadGraph } from './load-graph.js';
import { wirePage } from './page-events.js';
import { wireSearch } from './sidebar.js';
import {
  EDITABLE_EXPORT_NOTE, countRunningDownloads, protectWindowClose, reportFailedDownloads, restoreLastProject,
} from './startup.js';

const TRANSCRIPT_MISSING = 'Transcript file is missing. Replace the transcript in Edit details.';

// Dialogs whose open state keeps the graph view's keys and pager still.
const VIEW_BLOCKING_DIALOGS = ['detail-dialog', 'editor-dialog', 'graph-description-dialog', 'planning-dialog', 'export-dialog'];

function isIconPickerOpen(doc) {
  return doc.querySelector('.icon-picker:not([hidden])') !== null;
}

function attachmentAccess(editor) {
  const record = (attachment) => editor.state.assetFiles.get(attachment.path);
  return {
    url: (attachment) => (record(attachment) ? editor.backend.assetURL(record(attachment)) : null),
    // The media origin answers byte ranges, so a PDF is checked before its frame loads it.
    isPdf: (url) => isPdfFile(url),
    allowExternalOpen: false,
    async transcript(attachment) {
      const file = record(attachment);
      if (!file) throw new Error(TRANSCRIPT_MISSING);
      return parseTranscript(await editor.backend.readText(file));
    },
  };
}

function viewHooks(editor) {
  const { doc, state } = editor;
  return {
    canEdit: () => true,
    onClearDetails: () => { state.detailsOpen = false; },
    onSelection: () => {
      editor.renderFilters();
      editor.renderDetailPanel();
    },
    onHeader: () => editor.renderHeader(),
    onChanged: () => editor.markChanged(),
    beforeNavigate: () => editor.submitOpenDetailForm(),
    onPause: () => editor.pauseTimeline(),
    onTimelineRender: () => editor.renderTimeline(),
    onTimelineClose: () => editor.closeTimeline(),
    onTimelineSeek: (position) => editor.seekTimeline(position),
    detailAction: () => '<button type="button" data-action="open-details">Edit details ↗</button>',
    isDialogOpen: () => VIEW_BLOCKING_DIALOGS.some((id) => doc.getElementById(id).open) || isIconPickerOpen(doc),
    onNodeDrag: (pointer, event) => dragNodeToPointer(editor.view, pointer, event),
  };
}

// The editor's operations over its state, its view and its autosave.
function editorOperations(editor) {
  const { doc, state } = editor;
  const detailDialog = doc.getElementById('detail-dialog');
  return {
    markChanged() {
      state.changeCount += 1;
      touchUpdatedAt(editor.view.state.graph);
      state.autosave.changed();
    },
    renderAll(full = true) {
      editor.renderHeader();
      editor.renderFilters();
      editor.renderDetailPanel();
      editor.view.renderPreview();
      if (full) editor.view.renderGraph();
      else editor.view.highlightGraph();
      if (editor.view.state.timelineActive) editor.applyTimeline(true);
    },
    loadGraph: (graph, files, unsaved = false) => loadGraph(editor, graph, files, unsaved),
    renderHeader: () => renderHeader(editor),
    renderFilters: () => renderFilters(editor),
    renderDetailPanel: () => renderDetailPanel(editor),
    notify: (...args) => editor.view.notify(...args),
    confirm: (question) => window.confirm(question),
    setBusyInert(busy) {
      state.nativeBusy = busy;
      const inert = busy || editor.keepInert;
      for (const id of ['app', 'editor-dialog', 'planning-dialog']) doc.getElementById(id).inert = inert;
    },
    openDetails() {
      if (editor.view.state.presentationMode) return;
      state.detailsOpen = true;
      editor.renderDetailPanel();
    },
    // Closing the dialog ends in detailsClosed through its close event.
    closeDetails() {
      if (detailDialog.open) detailDialog.close();
      else editor.detailsClosed();
    },
    detailsClosed() {
      editor.view.clearAudioPlayers(doc.getElementById('detail-content'));
      for (const player of detailDialog.querySelectorAll('audio, video')) player.pause();
      state.detailsOpen = false;
      state.detailFormKey = null;
      editor.view.renderPreview();
    },
    // Whether the detail dialog may be left: a form in it is submitted, with
    // its validation, and the answer is whether that closed the dialog.
    submitOpenDetailForm() {
      const form = doc.getElementById('detail-form');
      if (!detailDialog.open || !form || !detailDialog.contains(form)) return true;
      form.requestSubmit();
      return !detailDialog.open;
    },
  };
}

// A saved form closes its dialog; the graph is drawn again, fully or only
// its highlight.
function formDialogsOf(editor) {
  const { doc, state, view } = editor;
  return createFormDialogs({
    doc,
    isPresenting: () => view.state.presentationMode,
    beforeOpen() {
      editor.pauseTimeline();
    },
    afterSave({ inDetail, fullRedraw }) {
      if (inDetail) {
        state.detailsOpen = false;
        state.detailFormKey = null;
      }
      doc.getElementById(inDetail ? 'detail-dialog' : 'editor-dialog').close();
      editor.renderAll(fullRedraw);
    },
  });
}

// Entering presentation mode ends every edit in progress.
function closeEditingDialogs(editor) {
  const { doc } = editor;
  for (const id of ['editor-dialog', 'planning-dialog']) {
    const dialog = doc.getElementById(id);
    if (dialog.open) dialog.close();
  }
  editor.closeDetails();
}

function hasOpenEdit(doc) {
  const editorDialog = doc.getElementById('editor-dialog');
  const formOpen = editorDialog.open && editorDialog.querySelector('#editor-form') !== null;
  return formOpen || doc.getElementById('planning-dialog').open || isIconPickerOpen(doc);
}

function closeGuardOf(editor) {
  const { state } = editor;
  return createCloseGuard({
    isBusy: () => state.exporting || state.libraryBusy || state.nativeBusy || state.downloadsRunning > 0,
    hasOpenEdit: () => hasOpenEdit(editor.doc),
    submitOpenDetailForm: () => editor.submitOpenDetailForm(),
    setBusyInert: (busy) => editor.setBusyInert(busy),
    flush: () => state.autosave.flush(),
    notify: (message, error) => editor.notify(message, error),
  });
}

function exportDialogOf(editor) {
  return createExportDialog({
    doc: editor.doc,
    backend: editor.backend,
    state: editor.state,
    hooks: {
      graph: () => editor.view.state.graph,
      setBusyInert: (busy) => editor.setBusyInert(busy),
      submitOpenDetailForm: () => editor.submitOpenDetailForm(),
    },
  });
}

export function createEditor(doc, backend) {
  const demoLibrary = createDemoLibrary(doc.getElementById('demo-graph').textContent, backend);
  const editor = { doc, backend, state: createEditorState({ demoLibrary }), keepInert: false };
  Object.assign(editor, editorOperations(editor));
  const attachments = attachmentAccess(editor);
  editor.attachmentUrl = attachments.url;
  editor.view = createGraphView({ graph: newGraph(), attachments, hooks: viewHooks(editor) });
  editor.state.graphView = editor.view;
  editor.forms = formDialogsOf(editor);
  editor.library = createLibrary(editor);
  editor.timeline = createRevealTimeline(editor);
  Object.assign(editor, editor.timeline.operations);
  editor.presentation = createPresentationMode({
    view: editor.view,
    host: doc.getElementById('graph-host'),
    doc,
    hooks: {
      pauseTimeline: () => editor.pauseTimeline(),
      hasFile: (attachment) => editor.state.assetFiles.has(attachment.path),
      closeDialogs: () => closeEditingDialogs(editor),
      renderPage: () => editor.renderAll(false),
    },
  });
  editor.updateDescription = createDescriptionDialog(() => editor.view.state.graph, () => editor.pauseTimeline());
  editor.state.autosave = createEditorAutosave(editor);
  editor.exportDialog = exportDialogOf(editor);
  return editor;
}

// Marks the page ready for whoever waits on it (the window tests among them).
function markReady(doc) {
  const app = doc.getElementById('app');
  app.dataset.readyAt = String(Date.now());
  app.dataset.ready = 'true';
}

// Start-up: everything made and drawn once, the last project asked for
// without waiting, and the close guard registered.
export function startEditor(doc = document, shell = globalThis.pelorinShell) {
  const editor = createEditor(doc, createDesktopBackend(shell));
  wireClicks(editor);
  wireSearch(editor);
  wirePage(editor);
  editor.timeline.wire();
  editor.renderAll();
  restoreLastProject(editor);
  doc.getElementById('export-editable-note').textContent = EDITABLE_EXPORT_NOTE;
  Promise.all([
    protectWindowClose(editor, closeGuardOf(editor)), reportFailedDownloads(editor), countRunningDownloads(editor),
  ]).then(([protectedClose]) => {
    if (protectedClose) markReady(doc);
  });
  return editor;
}
