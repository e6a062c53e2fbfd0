import { pinPositions } from '../graph-view/layout-capture.js';
import { effectiveAppearance } from '../model/graph.js';
import { cameraPath } from './camera-path.js';
import { contextView, focusView } from './view-targets.js';
import { planViewTransition, spanView2D, spanView3D } from './view-transition.js';

// The graph view's motions: capturing and setting a whole view (2D viewport
// or 3D camera), animating from one view to another, the short ease that
// centres a new selection, and the two views ordered navigation goes to.
//
// runner: the view's motion runner. hooks: setViewport(viewport) (written
// at once), showViewport(viewport, {hold}) (shown as a moved picture and
// written once it rests; held, only when the motion writes its end),
// setViewMode(mode), cancel3DFit(), stopSimulation(),
// selectedScreenPoint(), positionPreview(), nodeType(node) and
// previewLayoutAtFirstPage(host) (the preview layout focusView leaves room
// for).
const pointOf = ({ x, y, z }) => ({ x, y, z });
const HELD = { hold: true };

export function createViewMotions({ state, runner, hostSize, hooks }) {
  const graph3d = () => (state.viewMode === '3d' ? state.graph3d : null);
  const hasSize = (host) => host.width > 0 && host.height > 0;
  const cameraFov = () => graph3d()?.camera().fov;

  function pinCurrentMode() {
    if (state.viewMode === '3d') pinPositions(state.graph3dNodes, ['x', 'y', 'z']);
    else pinPositions(state.simNodes, ['x', 'y']);
  }

  function captureNavigationView() {
    const { width, height } = hostSize();
    const view = { mode: state.viewMode, viewport: { ...state.viewport }, width, height };
    const scene = graph3d();
    if (scene) {
      const camera = scene.camera();
      view.camera = pointOf(camera.position);
      view.target = pointOf(scene.controls()?.target ?? { x: 0, y: 0, z: 0 });
      view.up = pointOf(camera.up);
    }
    return view;
  }

  function placeCamera(scene, { camera, target, up }) {
    if (up) scene.camera().up.set(up.x, up.y, up.z);
    scene.cameraPosition(camera, target, 0);
  }

  function restoreNavigationView(view) {
    runner.cancel();
    if (!view) return;
    state.preserveNavigationResize = true;
    if (view.mode !== state.viewMode) hooks.setViewMode(view.mode);
    hooks.cancel3DFit();
    if (view.mode === '2d') {
      hooks.setViewport({ ...view.viewport });
      return;
    }
    const scene = graph3d();
    if (view.camera && scene) placeCamera(scene, view);
  }

  // The exact end of a motion. A 2D view captured in a host of another size
  // keeps its centre: it moves by half the change.
  function arriveAt(view) {
    if (view.mode === '3d') {
      placeCamera(graph3d(), view);
      hooks.positionPreview();
      return;
    }
    const host = hostSize();
    const { x, y, k } = view.viewport;
    hooks.setViewport({ x: x + (host.width - view.width) / 2, y: y + (host.height - view.height) / 2, k });
  }

  // A 2D motion cancelled on the way leaves its picture to be written once
  // it rests, as a pan does.
  const settle2D = () => hooks.showViewport(state.viewport);

  function frameApplier(from, view, host, viaContext) {
    if (view.mode === '3d') {
      const fov = cameraFov();
      const plan = planViewTransition(spanView3D(from, fov), spanView3D(view, fov), host.width / host.height, viaContext);
      const path = cameraPath(from, view, fov);
      return {
        duration: plan.duration,
        apply(t) {
          if (t >= 1) return arriveAt(view);
          placeCamera(graph3d(), path(plan.at(t), t));
          return hooks.positionPreview();
        },
      };
    }
    const plan = planViewTransition(spanView2D(from, host), spanView2D(view, host), host.width / host.height, viaContext);
    return {
      duration: plan.duration,
      apply(t) {
        if (t >= 1) return arriveAt(view);
        const { center, span } = plan.at(t);
        const k = host.height / span;
        return hooks.showViewport({ x: host.width / 2 - center.x * k, y: host.height / 2 - center.y * k, k }, HELD);
      },
      onCancel: settle2D,
    };
  }

  function animateToView(view, { viaContext = false, onComplete } = {}) {
    runner.cancel();
    if (!view) {
      onComplete?.();
      return;
    }
    if (view.mode !== state.viewMode) {
      restoreNavigationView(view);
      onComplete?.();
      return;
    }
    hooks.cancel3DFit();
    const from = captureNavigationView();
    const host = hostSize();
    if (!hasSize(host)) {
      restoreNavigationView(view);
      onComplete?.();
      return;
    }
    if (view.mode === '3d' && (!from.camera || !view.camera)) {
      onComplete?.();
      return;
    }
    const { duration, apply, onCancel } = frameApplier(from, view, host, viaContext);
    runner.animate(duration, apply, { onComplete, onCancel });
  }

  function easeMotion(apply, options) {
    runner.ease(apply, options);
  }

  // The selection's two end nodes in the current mode (a node is both), or
  // null when either is missing or has no position yet.
  function selectionEnds() {
    const { selection, graph } = state;
    if (!selection) return null;
    const item = (selection.kind === 'node' ? graph.nodes : graph.edges).find((candidate) => candidate.id === selection.id);
    if (!item) return null;
    const ids = selection.kind === 'node' ? [item.id, item.id] : [item.sourceId, item.targetId];
    const nodes = state.viewMode === '3d' ? state.graph3dNodes : state.simNodes;
    const ends = ids.map((id) => nodes.find((node) => node.id === id));
    return ends.every((end) => end && Number.isFinite(end.x) && Number.isFinite(end.y)) ? { ids, ends } : null;
  }

  function revealSelection() {
    const host = hostSize();
    if (!state.selection || !hasSize(host)) return;
    hooks.cancel3DFit();
    hooks.stopSimulation();
    pinCurrentMode();
    const scene = graph3d();
    if (!scene) {
      const point = hooks.selectedScreenPoint();
      if (!point) return;
      const start = { ...state.viewport };
      const dx = host.width / 2 - point.x;
      const dy = host.height / 2 - point.y;
      easeMotion((e) => {
        const viewport = { x: start.x + e * dx, y: start.y + e * dy, k: start.k };
        if (e >= 1) hooks.setViewport(viewport);
        else hooks.showViewport(viewport, HELD);
      }, { onCancel: settle2D });
      return;
    }
    const found = selectionEnds();
    if (!found || !found.ends.every((end) => Number.isFinite(end.z))) return;
    const [a, b] = found.ends;
    const view = captureNavigationView();
    const shift = {
      x: (a.x + b.x) / 2 - view.target.x, y: (a.y + b.y) / 2 - view.target.y, z: (a.z + b.z) / 2 - view.target.z,
    };
    const moved = (point, e) => ({ x: point.x + e * shift.x, y: point.y + e * shift.y, z: point.z + e * shift.z });
    easeMotion((e) => {
      scene.cameraPosition(moved(view.camera, e), moved(view.target, e), 0);
      hooks.positionPreview();
    });
  }

  function currentContextView() {
    const points = state.viewMode === '3d' ? state.graph3dNodes : state.simNodes;
    return contextView(captureNavigationView(), { points, host: hostSize(), fov: cameraFov() });
  }

  function currentFocusView() {
    const current = captureNavigationView();
    const found = selectionEnds();
    if (!found) return current;
    hooks.stopSimulation();
    pinCurrentMode();
    const host = hostSize();
    if (!hasSize(host)) return current;
    const size = Math.max(...found.ids.map((id) => {
      const node = state.graph.nodes.find((candidate) => candidate.id === id);
      return effectiveAppearance(node, hooks.nodeType(node)).size;
    }));
    const layout = hooks.previewLayoutAtFirstPage(host);
    return focusView(current, { ends: found.ends, size, layout, host, fov: cameraFov() });
  }

  return {
    captureNavigationView,
    restoreNavigationView,
    animateToView,
    easeMotion,
    revealSelection,
    contextView: currentContextView,
    focusView: currentFocusView,
  };
}
