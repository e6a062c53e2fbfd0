import ForceGraph3D from '3d-force-graph';
import { Matrix4 } from 'three';
import { escapeHtml } from '../dom/escape.js';
import { simulationLinks } from '../graph-view/simulation.js';
import { effectiveAppearance } from '../model/graph.js';
import { isFinitePoint, timelineFitCamera, zoomedCameraPosition } from './camera-moves.js';
import { BACKGROUND_3D, blend3DColor, linkColor3D, nodeFade3D } from './fading.js';
import { createLabelOverlay } from './label-overlay.js';
import { placeLabels, projectLabelPoints } from './label-placement.js';
import { nodeObjectDescription } from './node-looks.js';
import { createTextureCache, disposeNodeObject, makeNodeObject, styleNodeObject } from './node-objects.js';
import { releaseOnlyTrackedPointers } from './orbit-release.js';
import { forces3D, seed3DNodes } from './seeding.js';

// The graph view's 3D view: a force-directed scene of the 3D library in
// #graph-3d with orbit controls, click selection and node dragging, and the
// overlay of HTML labels in #graph-3d-labels that the label loop places on
// every frame so that labels never overlap.
//
// For the other parts of the view:
// - `cancel3DFit` cancels the delayed fit that each render schedules; view
//   motions, presentation mode and the timeline call it.
// - The camera is read and driven through the library: `state.graph3d`
//   .camera(), .controls().target (the orbit target) and
//   .cameraPosition(position, lookAt, milliseconds).
// - `state.graph3dNodes` hold the nodes' live positions; a coordinate may
//   be NaN until the library has seeded the node.
const START_CAMERA = { x: 0, y: 0, z: 440 };
const ORIGIN = { x: 0, y: 0, z: 0 };
const LINK_WIDTH = 1.15;
const LINK_OPACITY = 0.72;
const ARROW_LENGTH = 5;
const ARROW_POSITION = 0.87;
const FIT_MS = 650;
const FIT_PADDING = 70;
const ZOOM_MS = 300;
const DELAYED_FIT_MS = 700;
const CLEANUP_INCOMPLETE = '3D cleanup was incomplete.';

// elements: {host: #graph-3d, labels: #graph-3d-labels}. hooks: select(kind,
// id), nodeType, edgeType, itemRevealed, showFutureItems, matchedNodeIds(),
// matchesLinkFilters, stopSimulation, captureLayout, fitGraph, dragAllowed,
// onChanged, positionPreview, cancelFocusMotion.
export function createThreeDView({ state, elements, hooks }) {
  const textures = createTextureCache();
  const labels = createLabelOverlay(elements.labels, state, (id) => hooks.select('node', id));
  const viewProjection = new Matrix4();
  // The shown graph's items by id and what the filters match, taken again
  // at every render and highlight, for the accessors the library calls and
  // for the label loop.
  let lookup = { nodes: new Map(), edges: new Map(), matched: new Set(), future: false };
  let labelsDisplayed = [];
  let labelPoints = new Float64Array(0);
  let labelPlacements = new Float64Array(0);
  // The frame in which the delayed fit runs, once its timer has fired.
  let fitFrame = 0;

  const hostSize = () => ({ width: elements.host.clientWidth, height: elements.host.clientHeight });
  const isSelected = (kind, id) => state.selection?.kind === kind && state.selection.id === id;
  const displayed = (item) => hooks.itemRevealed(item) || lookup.future;
  const orbitTarget = (graph3d) => graph3d.controls()?.target ?? ORIGIN;

  function refreshLookup() {
    const { graph } = state;
    lookup = {
      nodes: new Map(graph.nodes.map((node) => [node.id, node])),
      edges: new Map(graph.edges.map((edge) => [edge.id, edge])),
      matched: hooks.matchedNodeIds(),
      future: hooks.showFutureItems(),
    };
  }

  // node: a graph node, or a 3D node whose graph node is gone.
  function describeNode(node) {
    const fade = nodeFade3D({ revealed: hooks.itemRevealed(node), matched: lookup.matched.has(node.id) });
    const appearance = effectiveAppearance(node, hooks.nodeType(node));
    return nodeObjectDescription(appearance, { selected: isSelected('node', node.id), fade });
  }

  function nodeThreeObject(node) {
    const object = makeNodeObject(describeNode(lookup.nodes.get(node.id) ?? node), textures);
    state.graph3dMeshes.set(node.id, object);
    return object;
  }

  const nodeDisplayed = (node) => displayed(lookup.nodes.get(node.id) ?? node);

  function linkDisplayed(link) {
    const edge = lookup.edges.get(link.id);
    return edge === undefined || displayed(edge);
  }

  function linkColor(link) {
    const edge = lookup.edges.get(link.id);
    const look = edge && {
      selected: isSelected('edge', edge.id),
      revealed: hooks.itemRevealed(edge),
      matched: hooks.matchesLinkFilters(edge, lookup.matched),
    };
    return linkColor3D(edge, hooks.edgeType(edge), look);
  }

  function arrowLength(link) {
    const edge = lookup.edges.get(link.id);
    return edge && displayed(edge) && hooks.edgeType(edge)?.directed === true ? ARROW_LENGTH : 0;
  }

  // The library renders hover texts as HTML.
  const nodeHoverText = (node) => `${escapeHtml(node.label)} · ${escapeHtml(hooks.nodeType(node)?.label ?? 'Node')}`;
  const linkHoverText = (link) => escapeHtml(hooks.edgeType(lookup.edges.get(link.id))?.label ?? 'Relationship');

  function keepDraggedNode() {
    if (!hooks.dragAllowed()) return;
    hooks.captureLayout();
    hooks.onChanged();
  }

  // The scene is the view's as soon as it exists, so that a failure while
  // it is being set up still tears it down.
  function buildScene() {
    const graph3d = new ForceGraph3D(elements.host, { controlType: 'orbit' });
    state.graph3d = graph3d;
    const { width, height } = hostSize();
    graph3d
      .width(width)
      .height(height)
      .backgroundColor(BACKGROUND_3D)
      .showNavInfo(false)
      .nodeLabel(nodeHoverText)
      .linkLabel(linkHoverText)
      .nodeThreeObject(nodeThreeObject)
      .linkWidth(LINK_WIDTH)
      .linkOpacity(LINK_OPACITY)
      .linkDirectionalArrowLength(arrowLength)
      .linkDirectionalArrowRelPos(ARROW_POSITION)
      .onNodeClick((node) => hooks.select('node', node.id))
      .onNodeDragEnd(keepDraggedNode)
      .onLinkClick((link) => hooks.select('edge', link.id))
      .onBackgroundClick(() => hooks.select(null, null));
    releaseOnlyTrackedPointers(graph3d.controls());
  }

  function applyForces(graph3d) {
    const { chargeStrength, linkDistance } = forces3D(state.graph3dSpacing);
    graph3d.d3Force('charge').strength(chargeStrength);
    graph3d.d3Force('link').distance(linkDistance);
  }

  function labelEntry(node) {
    const current = lookup.nodes.get(node.id);
    return { id: node.id, label: node.label, color: effectiveAppearance(current, hooks.nodeType(current)).color };
  }

  function capture3DPositions() {
    for (const node of state.graph3dNodes) {
      if (isFinitePoint(node)) state.graph3dPositions.set(node.id, { x: node.x, y: node.y, z: node.z });
    }
  }

  function dispose3DMeshes() {
    for (const object of state.graph3dMeshes.values()) disposeNodeObject(object);
    state.graph3dMeshes.clear();
    textures.clear();
  }

  function emptyScene() {
    state.graph3d?.graphData({ nodes: [], links: [] });
    dispose3DMeshes();
    labels.clear();
    state.graph3dNodes = [];
  }

  function highlight3D() {
    const { graph3d } = state;
    if (state.viewMode !== '3d' || !graph3d) return;
    refreshLookup();
    graph3d.nodeVisibility(nodeDisplayed).linkVisibility(linkDisplayed).linkColor(linkColor);
    for (const [id, object] of state.graph3dMeshes) {
      const node = lookup.nodes.get(id);
      if (node) styleNodeObject(object, describeNode(node));
    }
    rememberLabelsDisplayed();
    labels.mark((id) => {
      const node = lookup.nodes.get(id);
      const shown = node !== undefined && hooks.itemRevealed(node) && lookup.matched.has(id);
      return { selected: isSelected('node', id), dimmed: !shown };
    });
  }

  // Whether each 3D node's label may show, in node order: its node is
  // still in the graph and displayed. Taken with the scene's visibility.
  function rememberLabelsDisplayed() {
    labelsDisplayed = state.graph3dNodes.map((node) => {
      const current = lookup.nodes.get(node.id);
      return current !== undefined && displayed(current);
    });
  }

  // The label loop's arrays, two numbers a node, kept from frame to frame.
  function labelArrays() {
    const length = state.graph3dNodes.length * 2;
    if (labelPoints.length !== length) {
      labelPoints = new Float64Array(length);
      labelPlacements = new Float64Array(length);
    }
  }

  function placeLabelsForFrame(camera, width, height) {
    camera.updateMatrixWorld();
    const { elements: matrix } = viewProjection.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    labelArrays();
    projectLabelPoints(matrix, state.graph3dNodes, labelsDisplayed, width, height, labelPoints);
    const selectedId = state.selection?.kind === 'node' ? state.selection.id : null;
    const selectedIndex = selectedId === null ? -1 : state.graph3dNodes.findIndex((node) => node.id === selectedId);
    return placeLabels(labelPoints, selectedIndex, width, height, labelPlacements);
  }

  // Once per animation frame while the 3D view exists; it stops by itself
  // otherwise. The size is the one the scene was last given, the client
  // size of #graph-3d: reading that again here would make the engine lay
  // out the page in the middle of every frame.
  function update3DLabels() {
    cancelAnimationFrame(state.graph3dFrame);
    state.graph3dFrame = 0;
    const { graph3d } = state;
    if (state.viewMode !== '3d' || !graph3d) return;
    const [width, height] = [graph3d.width(), graph3d.height()];
    labels.show(placeLabelsForFrame(graph3d.camera(), width, height));
    hooks.positionPreview();
    state.graph3dFrame = requestAnimationFrame(update3DLabels);
  }

  function cancel3DFit() {
    clearTimeout(state.graph3dFitTimer);
    state.graph3dFitTimer = 0;
    cancelAnimationFrame(fitFrame);
    fitFrame = 0;
  }

  function scheduleDelayedFit(firstBuild) {
    cancel3DFit();
    if (state.timelineActive) {
      hooks.stopSimulation();
      hooks.captureLayout();
      if (firstBuild) hooks.fitGraph();
    }
    const built = state.graph3d;
    built.enableNodeDrag(hooks.dragAllowed());
    // The library fits to where its objects were last drawn, and moves them
    // to their nodes only in its own frames: on a busy machine the timer
    // may come before the first of them, and the fit would frame the
    // origin. So the fit waits for the next frame, which the library draws
    // first.
    state.graph3dFitTimer = setTimeout(() => {
      state.graph3dFitTimer = 0;
      fitFrame = requestAnimationFrame(() => {
        fitFrame = 0;
        if (state.viewMode === '3d' && state.graph3d === built && !state.timelineActive) hooks.fitGraph();
      });
    }, DELAYED_FIT_MS);
  }

  function render3DGraph() {
    hooks.stopSimulation();
    if (state.graph.nodes.length === 0) {
      emptyScene();
      return;
    }
    const firstBuild = !state.graph3d;
    if (!firstBuild) capture3DPositions();
    const nodes = seed3DNodes(state.graph.nodes, state.graph3dPositions, state.positions);
    refreshLookup();
    if (firstBuild) buildScene();
    const { graph3d } = state;
    dispose3DMeshes();
    state.graph3dNodes = nodes;
    graph3d.graphData({ nodes, links: simulationLinks(nodes, state.graph.edges) });
    applyForces(graph3d);
    if (firstBuild) graph3d.cameraPosition(START_CAMERA, ORIGIN, 0);
    labels.rebuild(nodes.map(labelEntry));
    highlight3D();
    if (firstBuild) state.graph3dFrame = requestAnimationFrame(update3DLabels);
    scheduleDelayedFit(firstBuild);
  }

  // Fits the camera to the graph; the view's fitGraph calls it in 3D.
  function fit3D() {
    const { graph3d } = state;
    if (!graph3d || state.graph3dNodes.length === 0) return;
    if (!state.timelineActive) {
      graph3d.zoomToFit(FIT_MS, FIT_PADDING);
      return;
    }
    const camera = graph3d.camera();
    const { width, height } = hostSize();
    const view = { position: camera.position, target: orbitTarget(graph3d), fov: camera.fov };
    const fitted = timelineFitCamera(state.graph3dNodes, view, width, height);
    if (fitted) graph3d.cameraPosition(fitted.position, fitted.lookAt, 0);
  }

  function zoom3D(factor) {
    const { graph3d } = state;
    if (!graph3d) return;
    const target = orbitTarget(graph3d);
    graph3d.cameraPosition(zoomedCameraPosition(graph3d.camera().position, target, factor), target, ZOOM_MS);
  }

  function resize3D() {
    const { width, height } = hostSize();
    state.graph3d?.width(width).height(height);
  }

  // The library's teardown also releases the drawing context at once, so
  // that switching back and forth never piles up contexts.
  function destroyScene(graph3d) {
    try {
      const renderer = graph3d.renderer();
      graph3d._destructor();
      renderer.forceContextLoss();
    } catch (error) {
      console.warn(CLEANUP_INCOMPLETE, error);
    }
  }

  function destroy3D() {
    hooks.cancelFocusMotion();
    cancel3DFit();
    cancelAnimationFrame(state.graph3dFrame);
    state.graph3dFrame = 0;
    capture3DPositions();
    const { graph3d } = state;
    state.graph3d = null;
    if (graph3d) destroyScene(graph3d);
    dispose3DMeshes();
    state.graph3dNodes = [];
    labels.clear();
    elements.host.replaceChildren();
  }

  return {
    operations: {
      blend3DColor,
      highlight3D,
      update3DLabels,
      capture3DPositions,
      dispose3DMeshes,
      destroy3D,
      render3DGraph,
      cancel3DFit,
    },
    fit3D,
    zoom3D,
    resize3D,
  };
}
