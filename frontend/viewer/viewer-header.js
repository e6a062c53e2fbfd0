// The viewer page's header: the graph's title and description, the view
// switch, the empty-graph message and the navigation footer.
export function renderViewerHeader({ doc, view, updateDescription }) {
  const { graph, viewMode } = view.state;
  const title = doc.getElementById('case-title');
  title.textContent = graph.graph.title;
  title.title = graph.graph.title;
  updateDescription();
  doc.getElementById('empty-case').hidden = graph.nodes.length > 0;
  for (const mode of ['2d', '3d']) {
    doc.querySelector(`.case-tools [data-action="view-${mode}"]`).setAttribute('aria-pressed', String(viewMode === mode));
  }
  view.renderNavigation();
}

export const OPEN_FAILED = 'Could not open presentation';

// A page that could not start says so where the graph would be.
export function showBootFailure(doc, error) {
  doc.getElementById('case-title').textContent = OPEN_FAILED;
  const message = doc.getElementById('empty-case');
  message.textContent = error?.message ?? String(error);
  message.hidden = false;
}
