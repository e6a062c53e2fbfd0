// Bundled by graph_view_bench.mjs and run inside the real window: builds the
// graph view's elements, loads a generated graph of 2,000 nodes and 4,000
// links into the 2D view, and measures the time to the first drawing and
// the frames of a scripted zoom and pan.
import { createGraphView } from '../../frontend/graph-view/graph-view.js';
import { seedSimNodes } from '../../frontend/graph-view/seeding.js';
import { WARM_UP_TICKS, collideRadiusForSize, forceSimulation2D } from '../../frontend/graph-view/simulation.js';
import { defaultNodeSize } from '../../frontend/model/constants.js';
import sharedStyle from '../../frontend/style/shared.css';

const NODE_COUNT = 2000;
const LINK_COUNT = 4000;
const SCRIPTED_FRAMES = 60;
const SVG_NS = 'http://www.w3.org/2000/svg';

// The page's own drawing rules, so that the figures follow the style sheet;
// the benchmark adds only what makes the host fill the window.
const BENCH_LAYOUT = `
  html, body { margin: 0; height: 100%; }
  #graph-host { position: fixed; inset: 0; }
`;

const BENCH_MARKUP = `
  <div id="graph-host" class="graph-host">
    <svg id="graph-svg" class="graph-svg"><rect class="graph-background" width="100%" height="100%"></rect><g id="graph-viewport"></g></svg>
    <div id="graph-3d" hidden></div><div id="graph-3d-labels" hidden></div>
    <section id="graph-preview" hidden></section>
    <div class="viewer-layer"><dialog id="preview-dialog"><div id="preview-content"></div></dialog></div>
    <div id="navigation-controls"></div>
  </div>
  <div id="toast"></div>`;

// A deterministic generator, so that every run draws the same graph.
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function generatedGraph() {
  const random = randomSource(2026);
  const nodeTypes = [
    { id: 'person', label: 'Person', color: '#80c6df', shape: 'circle' },
    { id: 'event', label: 'Event', color: '#f2a967', shape: 'diamond' },
    { id: 'place', label: 'Place', color: '#8fcf9f', shape: 'square', visual: { kind: 'icon', name: 'map-pin' } },
  ];
  const edgeTypes = [
    { id: 'saw', label: 'saw', color: '#ed8679', directed: true },
    { id: 'near', label: 'near', color: '#81b4d3', directed: false },
  ];
  const nodes = Array.from({ length: NODE_COUNT }, (_, index) => ({
    id: `n${index}`, typeId: nodeTypes[index % 3].id, label: `Node ${index} of the benchmark graph`,
    notes: '', properties: {}, attachmentIds: [],
  }));
  const edges = Array.from({ length: LINK_COUNT }, (_, index) => {
    const source = Math.floor(random() * NODE_COUNT);
    const target = (source + 1 + Math.floor(random() * (NODE_COUNT - 1))) % NODE_COUNT;
    return {
      id: `e${index}`, sourceId: `n${source}`, targetId: `n${target}`, typeId: edgeTypes[index % 2].id,
      status: 'reported', notes: '', attachmentIds: [],
    };
  });
  return {
    schemaVersion: 1,
    graph: { id: 'bench', title: 'Benchmark', description: '', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
    nodeTypes, edgeTypes, nodes, edges, attachments: [],
  };
}

function styleSheet(rules) {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(rules);
  return sheet;
}

function installPage() {
  document.adoptedStyleSheets = [styleSheet(sharedStyle), styleSheet(BENCH_LAYOUT)];
  document.body.innerHTML = BENCH_MARKUP;
}

const nextFrame = () => new Promise((done) => requestAnimationFrame(done));

function hostCentre(svg) {
  const box = svg.getBoundingClientRect();
  return { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
}

// Per frame, through the view's own listeners: a wheel notch in or out at
// the centre, or a pan step of 6 pixels to the right or left.
function scriptedStep(svg, view, frame) {
  const phase = Math.floor(frame / 15) % 4;
  if (phase === 0 || phase === 2) {
    const deltaY = phase === 0 ? -100 : 100;
    svg.dispatchEvent(new WheelEvent('wheel', { ...hostCentre(svg), deltaY, bubbles: true, cancelable: true }));
    return;
  }
  const { pointer } = view.state;
  const clientX = pointer.x + (phase === 1 ? 6 : -6);
  svg.dispatchEvent(new PointerEvent('pointermove', { clientX, clientY: pointer.y, bubbles: true }));
}

// After the motion the view writes the viewport into the drawing once: the
// one long frame in which every label is laid out again.
async function writtenViewportFrame(svg) {
  let previous = await nextFrame();
  let longest = 0;
  while (svg.style.transform !== '') {
    const stamp = await nextFrame();
    longest = Math.max(longest, stamp - previous);
    previous = stamp;
  }
  const stamp = await nextFrame();
  return Math.max(longest, stamp - previous);
}

async function scriptedZoomAndPan(view) {
  const svg = document.getElementById('graph-svg');
  const { clientX, clientY } = hostCentre(svg);
  view.state.pointer = { kind: 'pan', x: clientX, y: clientY, moved: true };
  const stamps = [];
  for (let frame = 0; frame < SCRIPTED_FRAMES; frame += 1) {
    scriptedStep(svg, view, frame);
    stamps.push(await nextFrame());
  }
  view.state.pointer = null;
  const intervals = stamps.slice(1).map((stamp, index) => stamp - stamps[index]);
  return {
    meanFrameMs: intervals.reduce((sum, interval) => sum + interval, 0) / intervals.length,
    worstFrameMs: Math.max(...intervals),
    writtenFrameMs: await writtenViewportFrame(svg),
  };
}

// The floor of this machine: the same graph's circles and lines, bare, at
// the positions the view has drawn.
function bareDrawing(simNodes, edges) {
  const group = document.createElementNS(SVG_NS, 'g');
  const byId = new Map(simNodes.map((node) => [node.id, node]));
  const bare = (tag, attributes) => {
    const element = document.createElementNS(SVG_NS, tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    group.append(element);
  };
  for (const edge of edges) {
    const source = byId.get(edge.sourceId);
    const target = byId.get(edge.targetId);
    bare('line', { x1: source.x, y1: source.y, x2: target.x, y2: target.y, stroke: '#81b4d3', 'stroke-width': 1.7 });
  }
  for (const node of simNodes) bare('circle', { cx: node.x, cy: node.y, r: 15, fill: '#80c6df' });
  return group;
}

let view = null;

// The phases run as separate calls, so that a slow machine still reports
// each figure as it comes.
window.graphViewBench = {
  async load() {
    installPage();
    const graph = generatedGraph();
    await nextFrame();
    const started = performance.now();
    view = createGraphView({ graph, attachments: { url: () => null, transcript: () => Promise.reject(new Error('none')) }, hooks: {} });
    view.renderGraph();
    const renderedMs = performance.now() - started;
    await nextFrame();
    await nextFrame();
    return {
      firstDrawingMs: performance.now() - started,
      renderedMs,
      nodes: document.querySelectorAll('#graph-viewport .graph-node').length,
      links: document.querySelectorAll('#graph-viewport .graph-edge').length,
    };
  },
  zoomAndPan: () => scriptedZoomAndPan(view),
  // Brings the simulation to rest as its own ticks would, without waiting
  // for a drawn frame per tick.
  async settle() {
    const { simulation } = view.state;
    simulation.stop();
    while (simulation.alpha() >= simulation.alphaMin()) simulation.tick();
    view.state.draw2DPositions();
    await nextFrame();
    return simulation.alpha();
  },
  // The scripted zoom and pan with the view's items taken out: over an
  // empty viewport (what repainting the window costs) and over the bare
  // drawing. Hiding the items is not enough: items that are present but not
  // displayed still cost most of a frame.
  async floor() {
    const viewport = document.getElementById('graph-viewport');
    const items = [...viewport.children];
    viewport.replaceChildren();
    const blank = await scriptedZoomAndPan(view);
    viewport.append(bareDrawing(view.state.simNodes, view.state.graph.edges));
    const bare = await scriptedZoomAndPan(view);
    viewport.replaceChildren(...items);
    return { blank, bare };
  },
  // The warm-up alone, on a fresh copy of the graph: what the simulation
  // costs of the first drawing.
  async warmUp() {
    const graph = generatedGraph();
    const simulation = forceSimulation2D(seedSimNodes(graph.nodes, new Map()), graph.edges, collideRadiusForSize(defaultNodeSize)).stop();
    const started = performance.now();
    simulation.tick(WARM_UP_TICKS);
    return { ticks: WARM_UP_TICKS, ms: performance.now() - started };
  },
};
