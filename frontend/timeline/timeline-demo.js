import { newGraph } from '../model/graph.js';

// A fictional story in stages for exploring the reveal timeline: each node
// and link appears at its own point, and three markers name the stages.
const DEMO_NODES = [
  { id: 'subject', label: 'Subject', typeId: 'person', revealAt: 0, point: [-220, 0] },
  { id: 'state', label: 'Arizona', typeId: 'place', revealAt: 20, point: [80, -150] },
  { id: 'crime', label: 'Fictional incident', typeId: 'event', revealAt: 50, point: [80, 30] },
  { id: 'victim1', label: 'Victim 1', typeId: 'person', revealAt: 75, point: [-30, 220] },
  { id: 'victim2', label: 'Victim 2', typeId: 'person', revealAt: 90, point: [250, 220] },
];

const DEMO_EDGES = [
  { id: 'travel', sourceId: 'subject', targetId: 'state', typeId: 'travel', revealAt: 30 },
  { id: 'incident', sourceId: 'subject', targetId: 'crime', typeId: 'perpetrator', revealAt: 50 },
  { id: 'victim1-link', sourceId: 'victim1', targetId: 'crime', typeId: 'victim', revealAt: 75 },
  { id: 'victim2-link', sourceId: 'victim2', targetId: 'crime', typeId: 'victim', revealAt: 90 },
];

const DEMO_MARKERS = [
  { label: 'Arrival', at: 20 },
  { label: 'Incident', at: 50 },
  { label: 'Victims', at: 75 },
];

function demoNode({ id, label, typeId, revealAt }) {
  // The subject keeps an explicit 0 although a form would drop it.
  return { id, typeId, label, notes: 'Fictional demonstration only.', properties: {}, attachmentIds: [], revealAt };
}

function demoEdge(edge) {
  return { ...edge, status: 'illustrative', notes: '', attachmentIds: [] };
}

function demoLayout() {
  return {
    mode: '2d',
    positions2d: DEMO_NODES.map(({ id, point: [x, y] }) => ({ id, x, y })),
    // The 3D view's y axis points up, so the picture keeps its way round;
    // 0 − y rather than −y, so that no point is written as minus zero.
    positions3d: DEMO_NODES.map(({ id, point: [x, y] }) => ({ id, x, y: 0 - y, z: 0 })),
  };
}

export function makeTimelineDemo() {
  const graph = newGraph('Reveal timeline · fictional demo');
  graph.graph.description = 'A fictional sequence for exploring reveals. Edit any node or link to change when it appears.';
  graph.nodeTypes.push({ id: 'place', label: 'Place', color: '#91bc9c', shape: 'square' });
  graph.edgeTypes.push({ id: 'travel', label: 'travels to', color: '#91bc9c', directed: true });
  graph.nodes = DEMO_NODES.map(demoNode);
  graph.edges = DEMO_EDGES.map(demoEdge);
  graph.layout = demoLayout();
  graph.timeline = { duration: 20, markers: DEMO_MARKERS.map((marker) => ({ ...marker })) };
  return graph;
}
