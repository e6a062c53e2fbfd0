// What the benchmark pages share, bundled into each and run inside the real
// window: the graph view's elements over the whole window, styled by the
// page's own shared style sheet, and a generated graph.
import sharedStyle from '../../frontend/style/shared.css';
import { randomSource } from './random-source.js';

// The benchmark adds to the page's rules only what makes the host fill the window.
const BENCH_LAYOUT = `
  html, body { margin: 0; height: 100%; }
  #graph-host { position: fixed; inset: 0; }
`;

const BENCH_MARKUP = `
  <div id="graph-host" class="graph-host">
    <svg id="graph-svg" class="graph-svg"><rect class="graph-background" width="100%" height="100%"></rect><g id="graph-viewport"></g></svg>
    <div id="graph-3d" class="graph-3d" hidden></div><div id="graph-3d-labels" class="graph-3d-labels" hidden></div>
    <section id="graph-preview" class="graph-preview" hidden><svg class="preview-connectors"></svg><div class="preview-hub"></div><div class="preview-cards"></div></section>
    <div class="viewer-layer"><dialog id="preview-dialog" class="preview-dialog"><div id="preview-content" class="preview-content"></div></dialog></div>
    <div id="navigation-controls"></div>
  </div>
  <div id="toast"></div>`;

export const NODE_TYPES = [
  { id: 'person', label: 'Person', color: '#80c6df', shape: 'circle' },
  { id: 'event', label: 'Event', color: '#f2a967', shape: 'diamond' },
  { id: 'place', label: 'Place', color: '#8fcf9f', shape: 'square', visual: { kind: 'icon', name: 'map-pin' } },
];

const EDGE_TYPES = [
  { id: 'saw', label: 'saw', color: '#ed8679', directed: true },
  { id: 'near', label: 'near', color: '#81b4d3', directed: false },
];

// appearance(index): the node's own appearance, or undefined.
export function generatedGraph({ nodeCount, linkCount, nodeTypes = NODE_TYPES, appearance = () => undefined }) {
  const random = randomSource(2026);
  const nodes = Array.from({ length: nodeCount }, (_, index) => {
    const node = {
      id: `n${index}`, typeId: nodeTypes[index % nodeTypes.length].id, label: `Node ${index} of the benchmark graph`,
      notes: '', properties: {}, attachmentIds: [],
    };
    const own = appearance(index);
    return own ? { ...node, appearance: own } : node;
  });
  const edges = Array.from({ length: linkCount }, (_, index) => {
    const source = Math.floor(random() * nodeCount);
    const target = (source + 1 + Math.floor(random() * (nodeCount - 1))) % nodeCount;
    return {
      id: `e${index}`, sourceId: `n${source}`, targetId: `n${target}`, typeId: EDGE_TYPES[index % 2].id,
      status: 'reported', notes: '', attachmentIds: [],
    };
  });
  return {
    schemaVersion: 1,
    graph: { id: 'bench', title: 'Benchmark', description: '', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
    nodeTypes, edgeTypes: EDGE_TYPES, nodes, edges, attachments: [],
  };
}

function styleSheet(rules) {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(rules);
  return sheet;
}

export function installPage() {
  document.adoptedStyleSheets = [styleSheet(sharedStyle), styleSheet(BENCH_LAYOUT)];
  document.body.innerHTML = BENCH_MARKUP;
}

export const nextFrame = () => new Promise((done) => requestAnimationFrame(done));

export const noAttachments = { url: () => null, transcript: () => Promise.reject(new Error('none')) };
