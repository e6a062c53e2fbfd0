import { pinPositions } from './layout-capture.js';
import { clientToGraph } from './viewport.js';

// The editor's node drag: stop the simulation, pin every node where it
// stands and put the dragged node under the pointer, in graph units. The
// drawing is measured where it is laid out, as the wheel zoom does: a wheel
// turned during the drag moves it as a picture until the zoom is written.
export function dragNodeToPointer(view, pointer, event) {
  const { state } = view;
  state.simulation?.stop();
  pinPositions(state.simNodes, ['x', 'y']);
  const point = clientToGraph(state.viewport, event.clientX, event.clientY, view.layoutBox());
  const { node } = pointer;
  node.x = point.x;
  node.fx = point.x;
  node.y = point.y;
  node.fy = point.y;
  state.draw2DPositions();
}
