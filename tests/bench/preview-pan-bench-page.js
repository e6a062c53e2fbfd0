// Bundled by preview_pan_bench.mjs and run inside the real window: the 2D
// view of 2,000 nodes and 4,000 links at rest, panned with and without a
// selected node of three files (a picture, a film and a PDF of the
// demonstration case, served by the media origin), in alternating rounds so
// that the machine's drift touches both alike. The hub and cards must only
// be placed, never rebuilt, while the pan moves the selection.
import { createGraphView } from '../../frontend/graph-view/graph-view.js';
import { generatedGraph, installPage, nextFrame } from './bench-page.js';

const PAN_FRAMES = 60;
const FILES = [
  ['bench-picture', 'assets/images/oil-sheen-off-the-slipway.jpg', 'image/jpeg'],
  ['bench-film', 'assets/video/shoreline-survey-film-1958.mp4', 'video/mp4'],
  ['bench-report', 'assets/documents/fire-brigade-incident-report.pdf', 'application/pdf'],
];

const demoFiles = {
  url: (attachment) => window.pelorinShell.assetUrl(`builtin/${attachment.path}`),
  transcript: () => Promise.reject(new Error('none')),
};

async function frames(count) {
  for (let frame = 0; frame < count; frame += 1) await nextFrame();
}

// The node drawn nearest the middle of the host, so that a pan keeps it in view.
function middleNode(view) {
  const box = document.getElementById('graph-svg').getBoundingClientRect();
  const { x, y, k } = view.state.viewport;
  const distance = (node) => Math.hypot(node.x * k + x - box.width / 2, node.y * k + y - box.height / 2);
  return view.state.simNodes.reduce((best, node) => (distance(node) < distance(best) ? node : best));
}

function attachFiles(graph, nodeId) {
  for (const [id, path, mime] of FILES) {
    graph.attachments.push({ id, path, name: path.split('/').pop(), mime, source: 'Benchmark', description: `The ${id} of the benchmark` });
  }
  graph.nodes.find((node) => node.id === nodeId).attachmentIds = FILES.map(([id]) => id);
}

// Pan steps of 6 pixels right, then left, with the button held, through
// the view's own listeners; answers the mean frame.
async function scriptedPan(view) {
  const svg = document.getElementById('graph-svg');
  const box = svg.getBoundingClientRect();
  view.state.pointer = { kind: 'pan', x: box.left + box.width / 2, y: box.top + box.height / 2, moved: true };
  const stamps = [await nextFrame()];
  for (let frame = 0; frame < PAN_FRAMES; frame += 1) {
    const { pointer } = view.state;
    const clientX = pointer.x + (Math.floor(frame / 15) % 2 === 0 ? 6 : -6);
    svg.dispatchEvent(new PointerEvent('pointermove', { clientX, clientY: pointer.y, buttons: 1, bubbles: true }));
    stamps.push(await nextFrame());
  }
  view.state.pointer = null;
  while (svg.style.transform !== '') await nextFrame();
  return (stamps[stamps.length - 1] - stamps[0]) / PAN_FRAMES;
}

// Counts what is added to or taken from the hub and the cards.
function rebuildCounter() {
  let count = 0;
  const observer = new MutationObserver((records) => {
    count += records.length;
  });
  return {
    watch() {
      observer.observe(document.querySelector('#graph-preview .preview-hub'), { childList: true, subtree: true });
      observer.observe(document.querySelector('#graph-preview .preview-cards'), { childList: true });
    },
    stop() {
      count += observer.takeRecords().length;
      observer.disconnect();
    },
    get count() {
      return count;
    },
  };
}

let view = null;
let selectedId = null;
const rebuilds = rebuildCounter();

window.previewPanBench = {
  async load() {
    installPage();
    view = createGraphView({ graph: generatedGraph({ nodeCount: 2000, linkCount: 4000 }), attachments: demoFiles, hooks: {} });
    view.renderGraph();
    const { simulation } = view.state;
    simulation.stop();
    while (simulation.alpha() >= simulation.alphaMin()) simulation.tick();
    view.state.draw2DPositions();
    selectedId = middleNode(view).id;
    attachFiles(view.state.graph, selectedId);
    await frames(2);
    return { nodes: view.state.simNodes.length, links: view.state.graph.edges.length };
  },
  // One round: the pan without a selection, then with the node selected.
  async round() {
    view.setSelection(null, null, { focus: false });
    await frames(5);
    const withoutMs = await scriptedPan(view);
    view.setSelection('node', selectedId, { focus: false });
    await frames(30);
    rebuilds.watch();
    const selectedMs = await scriptedPan(view);
    rebuilds.stop();
    return {
      withoutMs,
      selectedMs,
      rebuilds: rebuilds.count,
      shown: document.querySelectorAll('#graph-preview .preview-cards > button').length,
      hubShown: !document.getElementById('graph-preview').hidden,
    };
  },
};
