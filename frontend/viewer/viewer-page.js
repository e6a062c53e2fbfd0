// The presentation viewer page: the graph that the page carries, shown by
// the same graph view as the editor's, in presentation mode, without any
// editing, saving or native side.
import { createDescriptionDialog } from '../description/description-dialog.js';
import { createGraphView } from '../graph-view/graph-view.js';
import { viewOfLayout } from '../graph-view/layout-capture.js';
import { assertValidGraph } from '../model/validate.js';
import { presentationAttachments } from './presentation-assets.js';
import { renderViewerHeader, showBootFailure } from './viewer-header.js';

function readPresentationData(doc) {
  const data = JSON.parse(doc.getElementById('presentation-data').textContent);
  assertValidGraph(data?.graph);
  return { graph: data.graph, transcripts: data.transcripts };
}

function viewerHooks(doc, page) {
  const descriptionDialog = doc.getElementById('graph-description-dialog');
  return {
    canEdit: () => false,
    isDialogOpen: () => descriptionDialog.open,
    onHeader: () => renderViewerHeader(page),
  };
}

// Clicks on controls with an action go to the graph view.
function wireActions(doc, view) {
  doc.getElementById('app').addEventListener('click', (event) => {
    const element = event.target.closest?.('[data-action]');
    if (element) view.handleAction(element.dataset.action, element);
  });
}

function showGraph(page) {
  const { view } = page;
  const { graph } = view.state;
  view.state.presentationMode = true;
  Object.assign(view.state, viewOfLayout(graph.layout));
  wireActions(page.doc, view);
  view.showViewMode();
  renderViewerHeader(page);
  view.renderGraph();
  // The picture stays as first drawn; nothing of it is ever saved.
  view.state.simulation?.stop();
  view.captureLayout();
  if ((graph.navigation?.steps?.length ?? 0) > 0) {
    view.openNavigation();
    view.visitNavigation(0);
  }
}

export function bootViewer(doc = document) {
  try {
    const { graph, transcripts } = readPresentationData(doc);
    const page = { doc };
    page.view = createGraphView({ graph, attachments: presentationAttachments(transcripts), hooks: viewerHooks(doc, page) });
    page.updateDescription = createDescriptionDialog(() => page.view.state.graph);
    showGraph(page);
    window.addEventListener('pagehide', () => page.view.clearAudioPlayers(doc.getElementById('preview-content')));
    return page;
  } catch (error) {
    showBootFailure(doc, error);
    return null;
  }
}
