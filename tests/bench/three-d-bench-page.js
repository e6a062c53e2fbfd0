// Bundled by three_d_bench.mjs and run inside the real window: loads a
// generated graph into the 3D view (a third of its nodes drawn with icons, a
// third with images) and measures render3DGraph, the label pass of each
// frame while the camera orbits, and the intervals between frames.
import { createGraphView } from '../../frontend/graph-view/graph-view.js';
import { generatedGraph, installPage, nextFrame, noAttachments } from './bench-page.js';

const ICONS = ['map-pin', 'user', 'camera', 'file-text', 'flag', 'star'];
const IMAGE_COUNT = 6;
const ORBIT_STEP = Math.PI / 360;
const ENGINE_STOP_TIMEOUT_MS = 30000;

// A few small distinct PNG pictures, as a node's image visual holds them.
function benchImages() {
  return Array.from({ length: IMAGE_COUNT }, (_, index) => {
    const canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 40 + index * 8;
    const context = canvas.getContext('2d');
    context.fillStyle = `hsl(${index * 60} 70% 55%)`;
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#ffffff';
    context.beginPath();
    context.arc(32, canvas.height / 2, 14, 0, 2 * Math.PI);
    context.fill();
    return { kind: 'image', dataUrl: canvas.toDataURL('image/png'), width: canvas.width, height: canvas.height };
  });
}

function visualFor(images) {
  return (index) => {
    if (index % 3 === 0) return { visual: { kind: 'icon', name: ICONS[index % ICONS.length] } };
    if (index % 3 === 1) return { visual: images[index % images.length] };
    return undefined;
  };
}

async function frameIntervals(frames) {
  const stamps = [await nextFrame()];
  for (let frame = 0; frame < frames; frame += 1) stamps.push(await nextFrame());
  return stamps.slice(1).map((stamp, index) => stamp - stamps[index]);
}

// Turns the camera about the orbit target's vertical axis.
function orbit(graph3d, angle) {
  const camera = graph3d.camera();
  const target = graph3d.controls().target;
  const dx = camera.position.x - target.x;
  const dz = camera.position.z - target.z;
  camera.position.x = target.x + dx * Math.cos(angle) - dz * Math.sin(angle);
  camera.position.z = target.z + dx * Math.sin(angle) + dz * Math.cos(angle);
  camera.lookAt(target);
}

let view = null;
let engineStopped = null;

// Resolves once the 3D simulation has cooled down and stopped, or false
// after the time-out.
function watchEngineStop(graph3d) {
  return new Promise((done) => {
    const timer = setTimeout(() => done(false), ENGINE_STOP_TIMEOUT_MS);
    graph3d.onEngineStop(() => {
      clearTimeout(timer);
      done(true);
    });
  });
}

window.threeDBench = {
  async load(nodeCount, linkCount) {
    view?.destroy3D();
    installPage();
    const graph = generatedGraph({ nodeCount, linkCount, appearance: visualFor(benchImages()) });
    view = createGraphView({ graph, attachments: noAttachments, hooks: {} });
    view.state.viewMode = '3d';
    view.showViewMode();
    await nextFrame();
    const started = performance.now();
    view.render3DGraph();
    const renderMs = performance.now() - started;
    engineStopped = watchEngineStop(view.state.graph3d);
    while (view.state.graph3dMeshes.size < nodeCount) await nextFrame();
    await nextFrame();
    return { nodes: view.state.graph3dNodes.length, renderMs, firstFrameMs: performance.now() - started };
  },
  // A render of the view that exists: every node kept where it stands.
  async renderAgain() {
    const started = performance.now();
    view.render3DGraph();
    const renderMs = performance.now() - started;
    engineStopped = watchEngineStop(view.state.graph3d);
    return renderMs;
  },
  settle: () => engineStopped,
  frameIntervals: (frames) => frameIntervals(frames),
  // The label loop's pass alone, timed on every frame of an orbit in place
  // of the loop's own frames; answers each frame's time and labels shown.
  async labelPass(frames) {
    const { state } = view;
    const durations = [];
    const shown = [];
    cancelAnimationFrame(state.graph3dFrame);
    for (let frame = 0; frame < frames; frame += 1) {
      await nextFrame();
      orbit(state.graph3d, ORBIT_STEP);
      const started = performance.now();
      view.update3DLabels();
      durations.push(performance.now() - started);
      cancelAnimationFrame(state.graph3dFrame);
      shown.push(document.querySelectorAll('.graph-3d-label:not([hidden])').length);
    }
    view.update3DLabels();
    return { durations, shown };
  },
};
