// Bundled by graph_view_bench.mjs and run inside the real window: builds the
// graph view's elements, loads a generated graph of the given size into the
// 2D view, and measures the time to the first drawing, the frames while the
// simulation settles and the time until it rests, and the frames of a
// scripted zoom and pan.
import { createGraphView } from '../../frontend/graph-view/graph-view.js';
import { seedSimNodes } from '../../frontend/graph-view/seeding.js';
import { WARM_UP_TICKS, collideRadiusForSize, forceSimulation2D } from '../../frontend/graph-view/simulation.js';
import { defaultNodeSize } from '../../frontend/model/constants.js';
import { generatedGraph as benchGraph, installPage, nextFrame, noAttachments } from './bench-page.js';

const SCRIPTED_FRAMES = 60;
const SVG_NS = 'http://www.w3.org/2000/svg';

// size: { nodes, links }.
const generatedGraph = (size) => benchGraph({ nodeCount: size.nodes, linkCount: size.links });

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
let renderStarted = 0;

const atRest = (simulation) => !simulation || simulation.alpha() < simulation.alphaMin();

// The phases run as separate calls, so that a slow machine still reports
// each figure as it comes.
window.graphViewBench = {
  // A fresh page and view with a graph of { nodes, links }.
  async load(size) {
    view?.state.simulation?.stop();
    installPage();
    const graph = generatedGraph(size);
    await nextFrame();
    renderStarted = performance.now();
    view = createGraphView({ graph, attachments: noAttachments, hooks: {} });
    view.renderGraph();
    const renderedMs = performance.now() - renderStarted;
    await nextFrame();
    await nextFrame();
    return {
      firstDrawingMs: performance.now() - renderStarted,
      renderedMs,
      nodes: document.querySelectorAll('#graph-viewport .graph-node').length,
      links: document.querySelectorAll('#graph-viewport .graph-edge').length,
    };
  },
  // The frames while the simulation settles by its own timer, drawing each
  // tick, and the time from the start of the drawing until it rests.
  async watchSettling() {
    const { simulation } = view.state;
    const stamps = [await nextFrame()];
    while (!atRest(simulation)) stamps.push(await nextFrame());
    const intervals = stamps.slice(1).map((stamp, index) => stamp - stamps[index]);
    return {
      frames: intervals.length,
      meanFrameMs: intervals.reduce((sum, interval) => sum + interval, 0) / Math.max(1, intervals.length),
      restMs: stamps[stamps.length - 1] - renderStarted,
    };
  },
  // Draws the same graph again from its seeds, so that it settles anew.
  async redraw() {
    view.state.positions.clear();
    view.renderGraph();
    await nextFrame();
  },
  zoomAndPan: () => scriptedZoomAndPan(view),
  // Brings the simulation to rest as its own ticks would, without waiting
  // for a drawn frame per tick.
  async settle() {
    const { simulation } = view.state;
    simulation.stop();
    while (!atRest(simulation)) simulation.tick();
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
  // The warm-up alone, on a fresh copy of a graph of { nodes, links }: what
  // the simulation costs of the first drawing.
  async warmUp(size) {
    const graph = generatedGraph(size);
    const simulation = forceSimulation2D(seedSimNodes(graph.nodes, new Map()), graph.edges, collideRadiusForSize(defaultNodeSize)).stop();
    const started = performance.now();
    simulation.tick(WARM_UP_TICKS);
    return { ticks: WARM_UP_TICKS, ms: performance.now() - started };
  },
};
