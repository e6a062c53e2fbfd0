import { autoLayout, layoutSpacing } from './auto-layout.js';

// Whether automatic layout may run on the view now.
export function layoutAllowed(viewState) {
  return viewState.graph.nodes.length > 0 && !viewState.timelineActive && !viewState.presentationMode;
}

// Applies a layout to the current view. In 3D the choice is the spacing of
// the 3D forces: the view starts afresh from the 2D positions. In 2D the
// computed positions replace the remembered ones, and the options are kept
// for the next time.
export function applyAutoLayout(editor, options) {
  const { view, state } = editor;
  const viewState = view.state;
  if (!layoutAllowed(viewState)) return;
  if (viewState.viewMode === '3d') {
    const factor = layoutSpacing(options.spacing);
    viewState.pointer = null;
    viewState.graph3dSpacing = factor;
    view.destroy3D();
    viewState.graph3dPositions.clear();
  } else {
    const points = autoLayout(viewState.graph, options);
    viewState.pointer = null;
    viewState.simulation?.stop();
    viewState.positions = new Map(points.map(({ id, x, y }) => [id, { x, y }]));
    viewState.simNodes = [];
    state.autoLayoutOptions = { ...options };
  }
  view.renderGraph();
  editor.markChanged();
}
