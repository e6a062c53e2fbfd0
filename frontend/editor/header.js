import { escapeHtml } from '../dom/escape.js';
import { presentationTexts, saveTexts } from './header-texts.js';

function renderTitle(doc, graph, updateDescription) {
  doc.getElementById('graph-title-button').innerHTML = `${escapeHtml(graph.graph.title)} <span aria-hidden="true">✎</span>`;
  updateDescription();
}

function renderSaveState(doc, state, storage) {
  const texts = saveTexts(state, storage);
  const status = doc.getElementById('local-save-status');
  status.textContent = texts.status;
  status.dataset.state = state.saveStatus;
  status.title = texts.statusTitle;
  doc.getElementById('dirty-dot').hidden = !state.dirty;
  const save = doc.getElementById('save-button');
  save.textContent = texts.saveLabel;
  save.title = texts.saveTitle;
  save.classList.toggle('primary-button', state.dirty);
  save.classList.toggle('quiet-button', !state.dirty);
}

function renderPresentation(doc, view) {
  const presenting = view.state.presentationMode;
  const app = doc.getElementById('app');
  app.classList.toggle('presenting', presenting);
  doc.getElementById('presentation-label').hidden = !presenting;
  doc.getElementById('presentation-graph-header').hidden = !presenting;
  doc.getElementById('presentation-graph-title').textContent = view.state.graph.graph.title;
  const texts = presentationTexts(presenting);
  const button = app.querySelector('[data-action="presentation"]');
  button.title = texts.title;
  button.querySelector('.presentation-button-label').textContent = texts.label;
  button.querySelector('.icon-play').hidden = presenting;
  button.querySelector('.icon-stop').hidden = !presenting;
  app.querySelector('[data-action="navigation-edit"]').disabled = presenting;
}

function renderTools(doc, view) {
  const { graph, viewMode, timelineActive, presentationMode } = view.state;
  const addNode = doc.getElementById('add-node-tool');
  addNode.textContent = '＋ Node';
  addNode.title = 'Add node';
  doc.getElementById('entity-count').textContent = String(graph.nodes.length);
  doc.getElementById('empty-graph').hidden = graph.nodes.length > 0;
  for (const mode of ['2d', '3d']) {
    doc.querySelector(`.view-switch [data-action="view-${mode}"]`).setAttribute('aria-pressed', String(viewMode === mode));
  }
  doc.getElementById('auto-layout-button').disabled = graph.nodes.length === 0 || timelineActive || presentationMode;
}

// The header, the save state, the tools that follow the graph and mode,
// the timeline bar and the presentation footer.
export function renderHeader(editor) {
  const { doc, state, backend, view } = editor;
  renderTitle(doc, view.state.graph, editor.updateDescription);
  renderSaveState(doc, state, backend.storageLabel);
  renderPresentation(doc, view);
  renderTools(doc, view);
  editor.renderTimeline();
  view.renderNavigation();
}
