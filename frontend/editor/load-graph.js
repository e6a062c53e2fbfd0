import { viewOfLayout } from '../graph-view/layout-capture.js';
import { migrateCaptions } from '../model/graph.js';

// Navigation, timeline and simulation of the previous graph end.
function stopPreviousGraph(doc, view) {
  const planner = doc.getElementById('planning-dialog');
  if (planner.open) planner.close();
  Object.assign(view.state, {
    navigationActive: false,
    navigationIndex: -1,
    navigationView: null,
    navigationOverview: null,
    timelinePlaying: false,
    timelineActive: false,
    timelinePosition: 0,
    timelineSignature: '',
  });
  doc.getElementById('timeline-future').checked = false;
  view.state.simulation?.stop();
}

// The 3D view and the 2D drawing state of the previous graph are dropped.
function dropPreviousDrawing(view) {
  view.destroy3D();
  Object.assign(view.state, { graph3dSpacing: 1, simNodes: [], pointer: null, draw2DPositions: () => {} });
}

function showGraph(editor, graph, files) {
  const { doc, state, view } = editor;
  Object.assign(view.state, { graph, selection: null, typeFilter: 'all', linkTypeFilter: 'all', search: '' });
  state.assetFiles = new Map(files);
  state.detailsOpen = false;
  view.closePreviewViewer();
  doc.getElementById('search').value = '';
  Object.assign(view.state, viewOfLayout(graph.layout));
  view.showViewMode();
}

// Makes `graph` the open graph of the editor with its file records (a map
// from attachment path to record). A graph whose legacy captions were folded
// counts as unsaved whatever the caller said.
export function loadGraph(editor, graph, files, unsaved = false) {
  const migrated = migrateCaptions(graph);
  stopPreviousGraph(editor.doc, editor.view);
  dropPreviousDrawing(editor.view);
  showGraph(editor, graph, files);
  const { state } = editor;
  state.changeCount += 1;
  state.attachTarget = null;
  state.transcriptTarget = null;
  state.autosave.reset(unsaved || migrated ? { unsaved: true } : { saved: true });
  editor.renderAll();
}
