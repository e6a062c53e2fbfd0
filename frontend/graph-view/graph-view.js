// The graph view: the one controller that shows a graph document on a page.
// It draws the graph in 2D as SVG moved by a force simulation, keeps the
// selection, filters and viewport, and writes nothing of the document but
// `graph.layout` (captureLayout); everything else reaches the page through
// the hooks.
//
// For the pages:
// - createGraphView({ graph, attachments, hooks }) expects the page's fixed
//   elements: #graph-host, #graph-svg holding a rect.graph-background and
//   g#graph-viewport, #graph-3d, #graph-3d-labels, #graph-preview,
//   #preview-dialog, #navigation-controls, #toast and, on the editor page,
//   the check box #timeline-future.
// - The editor's onNodeDrag hook may simply be
//   (pointer, event) => dragNodeToPointer(graphView, pointer, event), from
//   ./node-drag.js.
// - Before a document is shown, the page fills `state.positions` (and
//   `state.graph3dPositions`) from its `layout`; renderGraph draws those
//   nodes pinned where they were saved.
// - The 3D view lives in ../three-d/, the previews in ../previews/, the
//   attachment viewer in ../viewer/, view motions and ordered navigation in
//   ../navigation/.
import { effectiveAppearance } from '../model/graph.js';
import { effectiveRevealAt } from '../model/reveal.js';
import { createItemFactory, drawFrame } from './drawing.js';
import { gestureOutcome, measureMove, startGesture } from './gestures.js';
import { labelLines } from './labels.js';
import { layoutOf, pinPositions, rememberPositions } from './layout-capture.js';
import { createLiveViewport } from './live-viewport.js';
import { createPreviews } from '../previews/previews.js';
import { createAttachmentViewer } from '../viewer/attachment-viewer.js';
import { createAudioPlayers } from '../viewer/audio-players.js';
import { seedSimNodes } from './seeding.js';
import { SETTLE_ALPHA, WARM_UP_TICKS, collideRadiusForSize, forceSimulation2D } from './simulation.js';
import { createGraphViewState } from './state.js';
import { createThreeDView } from '../three-d/three-d-view.js';
import { createMotionRunner } from '../navigation/motion-runner.js';
import { createOrderedNavigation } from '../navigation/ordered-navigation.js';
import { createViewMotions } from '../navigation/view-motions.js';
import * as visibility from './visibility.js';
import {
  BUTTON_ZOOM, fitViewport, panViewport, wheelZoomFactor, zoomAbout,
} from './viewport.js';

const DEFAULT_NOTICE_MS = 4200;
const RENDER_3D_FAILED = '3D could not render this graph. Switched back to 2D.';
const START_3D_FAILED = '3D could not start on this device. The 2D view is still available.';

function pageElements() {
  const byId = (id) => document.getElementById(id);
  const svg = byId('graph-svg');
  return {
    host: byId('graph-host'),
    svg,
    background: svg.querySelector('.graph-background'),
    viewport: byId('graph-viewport'),
    graph3d: byId('graph-3d'),
    graph3dLabels: byId('graph-3d-labels'),
    preview: byId('graph-preview'),
    previewDialog: byId('preview-dialog'),
    previewContent: byId('preview-content'),
    viewerLayer: document.querySelector('.viewer-layer'),
    footer: byId('presentation-footer'),
    orderedNavigation: byId('ordered-navigation'),
    navigationStatus: byId('navigation-status'),
    navigationControls: byId('navigation-controls'),
    toast: byId('toast'),
  };
}

function setDisplayed(group, displayed) {
  group.style.visibility = displayed ? 'visible' : 'hidden';
  if (displayed) group.removeAttribute('aria-hidden');
  else group.setAttribute('aria-hidden', 'true');
  group.setAttribute('tabindex', displayed ? '0' : '-1');
}

function applyHighlight(group, { displayed, selected, opacity }) {
  setDisplayed(group, displayed);
  group.classList.toggle('selected', selected);
  group.style.opacity = opacity;
}

// `attachments` (AttachmentAccess) gives the previews and viewer their
// files: url(attachment) and transcript(attachment).
export function createGraphView({ graph, attachments, hooks = {} }) {
  const elements = pageElements();
  const runner = createMotionRunner();
  const cancelFocusMotion = runner.cancel;
  let previews = null;
  const state = createGraphViewState(graph, cancelFocusMotion, () => previews?.clearStills());
  const live = createLiveViewport(elements.svg, elements.viewport);
  let nodeItems = [];
  let edgeItems = [];
  let toastTimer = 0;
  let view;

  const editingAllowed = () => hooks.canEdit?.() !== false;
  const dragAllowed = () => !state.timelineActive && !state.presentationMode && editingAllowed();
  const hostSize = () => ({ width: elements.host.clientWidth, height: elements.host.clientHeight });
  // The size the host has now, not zero: WebKit may deliver the observer's
  // first notice only at a later rendering (after the first wheel, say),
  // and a notice of the same size must not fit the view again.
  let lastHostSize = hostSize();

  function nodeType(item) {
    return item ? state.graph.nodeTypes.find((type) => type.id === item.typeId) : undefined;
  }

  function edgeType(item) {
    return item ? state.graph.edgeTypes.find((type) => type.id === item.typeId) : undefined;
  }

  function byId(id) {
    return state.graph.nodes.find((node) => node.id === id);
  }

  function findItem(kind, id) {
    if (kind === 'node') return byId(id) ?? null;
    if (kind === 'edge') return state.graph.edges.find((edge) => edge.id === id) ?? null;
    return null;
  }

  function selectedItem() {
    return state.selection ? findItem(state.selection.kind, state.selection.id) : null;
  }

  function notify(message, error = false, duration = DEFAULT_NOTICE_MS) {
    const { toast } = elements;
    toast.textContent = message;
    toast.classList.toggle('error', error === true);
    toast.classList.add('visible');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => toast.classList.remove('visible'), duration);
  }

  const itemRevealed = (item) => visibility.itemRevealed(state, item);
  const showFutureItems = () => visibility.showFutureItems(state, document.getElementById('timeline-future')?.checked);
  const itemDisplayed = (item) => itemRevealed(item) || showFutureItems();
  const matchesEntityFilters = (node) => visibility.matchesEntityFilters(state, node);
  const matchesLinkFilters = (edge, matchedNodeIds) => visibility.matchesLinkFilters(state, edge, matchedNodeIds);

  const threeD = createThreeDView({
    state,
    elements: { host: elements.graph3d, labels: elements.graph3dLabels },
    hooks: {
      select: (kind, id) => setSelection(kind, id),
      nodeType,
      edgeType,
      itemRevealed,
      showFutureItems,
      matchedNodeIds: () => visibility.matchedNodeIds(state),
      matchesLinkFilters,
      stopSimulation,
      captureLayout,
      fitGraph,
      dragAllowed,
      onChanged: () => hooks.onChanged?.(),
      positionPreview: () => view.positionPreview(),
      cancelFocusMotion,
    },
  });

  const motions = createViewMotions({
    state,
    runner,
    hostSize,
    hooks: {
      setViewport,
      showViewport: moveViewport,
      setViewMode,
      cancel3DFit: () => threeD.operations.cancel3DFit(),
      stopSimulation,
      selectedScreenPoint: () => view.selectedScreenPoint(),
      positionPreview: () => view.positionPreview(),
      nodeType,
      previewLayoutAtFirstPage: (host) => previews.layoutAtFirstPage(host),
    },
  });

  const navigation = createOrderedNavigation({
    state,
    elements: {
      document,
      footer: elements.footer,
      orderedNavigation: elements.orderedNavigation,
      status: elements.navigationStatus,
      controls: elements.navigationControls,
    },
    motions,
    runner,
    hooks: {
      setSelection,
      beforeNavigate: () => hooks.beforeNavigate?.(),
      onTimelineClose: () => hooks.onTimelineClose?.(),
      previewEntries: () => view.previewEntries(),
      openPreviewViewer: (index, followPlan) => view.openPreviewViewer(index, followPlan),
      cancel3DFit: () => threeD.operations.cancel3DFit(),
      stopSimulation,
      captureLayout,
    },
  });

  // With a selection, the keyboard focus goes to what the previews offer first.
  function focusSelectionControl() {
    const selectors = ['[data-action="open-details"]', '.preview-notes', '.preview-card', '.preview-close'];
    for (const selector of selectors) {
      const control = elements.preview?.querySelector(selector);
      if (control) {
        control.focus({ preventScroll: true });
        return;
      }
    }
  }

  function setSelection(kind, id, { focus = true } = {}) {
    cancelFocusMotion();
    hooks.onPause?.();
    const item = kind && id ? findItem(kind, id) : null;
    if (state.timelineActive && item && !itemRevealed(item) && !showFutureItems()) {
      if (state.presentationMode) return;
      hooks.onTimelineSeek?.(effectiveRevealAt(state.graph, item));
    }
    view.closePreviewViewer();
    hooks.onClearDetails?.();
    state.selection = kind && id ? { kind, id } : null;
    state.previewPage = 0;
    if (focus) motions.revealSelection();
    hooks.onSelection?.();
    view.renderPreview();
    highlightGraph();
    hooks.onTimelineRender?.();
    if (state.selection) focusSelectionControl();
  }

  // The components' own click actions come first.
  let componentActions = {};

  function handleAction(action, element) {
    if (Object.hasOwn(componentActions, action)) {
      componentActions[action](element);
      return true;
    }
    switch (action) {
      case 'fit':
        fitGraph();
        return true;
      case 'view-2d':
      case 'view-3d':
        setViewMode(action === 'view-3d' ? '3d' : '2d');
        return true;
      case 'zoom-in':
      case 'zoom-out':
        zoom(action === 'zoom-in' ? BUTTON_ZOOM : 1 / BUTTON_ZOOM);
        return true;
      default:
        return false;
    }
  }

  function applyViewport() {
    live.write(state.viewport);
    view.positionPreview();
  }

  // A wheel or pan step: shown at once, written when the motion pauses (or,
  // held, when a view motion writes its end).
  function moveViewport(viewport, options) {
    state.viewport = viewport;
    live.move(viewport, options);
    view.positionPreview();
  }

  function setViewport(viewport) {
    state.viewport = viewport;
    applyViewport();
  }

  function captureLayout() {
    pinPositions(state.simNodes, ['x', 'y']);
    pinPositions(state.graph3dNodes, ['x', 'y', 'z']);
    view.capture3DPositions();
    rememberPositions(state.simNodes, state.positions);
    state.graph.layout = layoutOf(state.graph, state.viewMode, state.positions, state.graph3dPositions);
  }

  function showViewMode() {
    const in3D = state.viewMode === '3d';
    elements.svg.toggleAttribute('hidden', in3D);
    elements.graph3d?.toggleAttribute('hidden', !in3D);
    elements.graph3dLabels?.toggleAttribute('hidden', !in3D);
  }

  function fitGraph() {
    fitGraphIn(hostSize);
  }

  // readSize: how the host's size is learnt, called only for a 2D fit.
  function fitGraphIn(readSize) {
    cancelFocusMotion();
    if (state.presentationMode) {
      motions.restoreNavigationView(motions.contextView());
      return;
    }
    if (state.viewMode === '3d') {
      threeD.fit3D();
      return;
    }
    const { width, height } = readSize();
    const fitted = fitViewport(state.simNodes, width, height);
    if (fitted) setViewport(fitted);
  }

  function zoom(factor) {
    if (state.viewMode === '3d') {
      threeD.zoom3D(factor);
      return;
    }
    const { width, height } = hostSize();
    setViewport(zoomAbout(state.viewport, factor, width / 2, height / 2));
  }

  function stopSimulation() {
    state.simulation?.stop();
  }

  // The items of the drawing, made while they are in no document.
  function createItems(appearances) {
    const items = createItemFactory();
    const simById = new Map(state.simNodes.map((node) => [node.id, node]));
    edgeItems = state.graph.edges.map((edge) => items.edgeItem(
      edge,
      edgeType(edge),
      { source: simById.get(edge.sourceId), target: simById.get(edge.targetId), targetSize: appearances.get(edge.targetId)?.size },
      () => setSelection('edge', edge.id),
    ));
    nodeItems = state.simNodes.map((node) => items.nodeItem(node, nodeType(node), appearances.get(node.id), {
      onPress: (event) => pressNode(event, node),
      onSelect: () => setSelection('node', node.id),
    }));
  }

  // Runs the simulation a little out of sight, then lets it settle visibly.
  function startSimulation(appearances) {
    const collideRadius = (node) => collideRadiusForSize(appearances.get(node.id).size);
    const simulation = forceSimulation2D(state.simNodes, state.graph.edges, collideRadius);
    simulation.on('tick', () => state.draw2DPositions());
    simulation.stop();
    state.simulation = simulation;
    simulation.tick(WARM_UP_TICKS);
    state.draw2DPositions();
    simulation.alpha(SETTLE_ALPHA).restart();
  }

  function renderGraph() {
    cancelFocusMotion();
    if (state.viewMode === '3d') {
      try {
        view.render3DGraph();
      } catch (error) {
        console.error(error);
        setViewMode('2d');
        notify(RENDER_3D_FAILED, true);
      }
      return;
    }
    stopSimulation();
    elements.viewport.replaceChildren();
    // Read while the drawing is empty: once the items are in, reading a size
    // lays every label out first.
    const size = hostSize();
    state.simNodes = seedSimNodes(state.graph.nodes, state.positions);
    const appearances = new Map(state.simNodes.map((node) => [node.id, effectiveAppearance(node, nodeType(node))]));
    // The items are placed, fitted and highlighted before they join the
    // page, which then styles, lays out and paints them once.
    createItems(appearances);
    state.draw2DPositions = () => {
      drawFrame(nodeItems, edgeItems, state.positions);
      view.positionPreview();
    };
    if (state.simNodes.length > 0) {
      startSimulation(appearances);
    } else {
      state.simulation = null;
      state.positions.clear();
    }
    if (state.timelineActive) {
      stopSimulation();
      captureLayout();
    } else {
      fitGraphIn(() => size);
    }
    highlightGraph();
    // Nodes after every edge, so that nodes lie above the links.
    elements.viewport.append(...edgeItems.map((item) => item.group), ...nodeItems.map((item) => item.group));
  }

  function highlightGraph() {
    const matched = visibility.matchedNodeIds(state);
    const future = showFutureItems();
    const { selection } = state;
    const isSelected = (kind, id) => selection?.kind === kind && selection.id === id;
    const currentNodes = new Map(state.graph.nodes.map((node) => [node.id, node]));
    for (const { group, node } of nodeItems) {
      const current = currentNodes.get(node.id) ?? node;
      const revealed = itemRevealed(current);
      applyHighlight(group, {
        displayed: revealed || future,
        selected: isSelected('node', node.id),
        opacity: visibility.nodeOpacity(revealed, matched.has(node.id)),
      });
    }
    const currentEdges = new Map(state.graph.edges.map((edge) => [edge.id, edge]));
    for (const { id, group } of edgeItems) {
      const edge = currentEdges.get(id);
      if (!edge) continue;
      const revealed = itemRevealed(edge);
      applyHighlight(group, {
        displayed: revealed || future,
        selected: isSelected('edge', edge.id),
        opacity: visibility.edgeOpacity(revealed, matchesLinkFilters(edge, matched)),
      });
    }
    view.highlight3D();
  }

  function setViewMode(mode) {
    cancelFocusMotion();
    const previous = state.viewMode;
    if (mode === previous) return;
    hooks.onPause?.();
    captureLayout();
    if (mode === '3d') {
      stopSimulation();
      state.viewMode = '3d';
      showViewMode();
      try {
        view.render3DGraph();
      } catch (error) {
        console.error(error);
        view.destroy3D();
        state.viewMode = '2d';
        showViewMode();
        renderGraph();
        notify(START_3D_FAILED, true);
      }
    } else {
      view.destroy3D();
      state.viewMode = '2d';
      showViewMode();
      renderGraph();
    }
    if (state.viewMode !== previous) {
      navigation.afterModeChange();
      hooks.onChanged?.();
    }
    hooks.onHeader?.();
    view.positionPreview();
  }

  function capturePointer(event) {
    elements.svg.setPointerCapture?.(event.pointerId);
  }

  function pressNode(event, node) {
    live.flush();
    event.stopPropagation();
    event.preventDefault();
    state.pointer = startGesture('node', event.clientX, event.clientY, node);
    capturePointer(event);
  }

  function pressBackground(event) {
    state.pointer = startGesture('pan', event.clientX, event.clientY);
    capturePointer(event);
  }

  function movePointer(event) {
    const { pointer } = state;
    if (!pointer) return;
    const { dx, dy } = measureMove(pointer, event.clientX, event.clientY);
    if (pointer.kind === 'pan') moveViewport(panViewport(state.viewport, dx, dy));
    else if (pointer.moved && dragAllowed()) hooks.onNodeDrag?.(pointer, event);
    pointer.x = event.clientX;
    pointer.y = event.clientY;
  }

  function finishPointer() {
    const { pointer } = state;
    if (!pointer) return;
    switch (gestureOutcome(pointer, dragAllowed())) {
      case 'keep-drag':
        captureLayout();
        hooks.onChanged?.();
        break;
      case 'select-node':
        setSelection('node', pointer.node.id);
        break;
      case 'clear-selection':
        setSelection(null, null);
        break;
      default:
        break;
    }
    state.pointer = null;
  }

  function wheelZoom(event) {
    event.preventDefault();
    const box = live.layoutBox();
    const factor = wheelZoomFactor(event.deltaY);
    moveViewport(zoomAbout(state.viewport, factor, event.clientX - box.left, event.clientY - box.top));
  }

  // The viewer's keys first, then Escape clears the selection.
  function onKey(event) {
    if (viewer.handleKey(event) || event.key !== 'Escape') return;
    if (elements.previewDialog?.open || hooks.isDialogOpen?.() === true || !state.selection) return;
    event.preventDefault();
    setSelection(null, null);
  }

  function onHostResize() {
    const size = hostSize();
    if (size.width === lastHostSize.width && size.height === lastHostSize.height) return;
    const motionCancelled = runner.running;
    if (motionCancelled) cancelFocusMotion();
    if (state.viewMode === '3d' && state.graph3d) {
      threeD.resize3D();
    } else if (state.selection && !state.preserveNavigationResize) {
      const { viewport } = state;
      const revealing = runner.easing;
      setViewport(panViewport(viewport, (size.width - lastHostSize.width) / 2, (size.height - lastHostSize.height) / 2));
      if (revealing) motions.revealSelection();
    } else if (state.simNodes.length > 0 && !state.timelineActive && !state.presentationMode && editingAllowed()
      && !state.navigationActive && !state.preserveNavigationResize) {
      fitGraph();
    }
    lastHostSize = size;
    navigation.afterResize(motionCancelled);
    state.preserveNavigationResize = false;
    view.positionPreview();
  }

  function installListeners() {
    const { svg } = elements;
    const cancelOptions = { capture: true, passive: true };
    for (const surface of [svg, elements.graph3d].filter(Boolean)) {
      surface.addEventListener('pointerdown', cancelFocusMotion, cancelOptions);
      surface.addEventListener('wheel', cancelFocusMotion, cancelOptions);
    }
    window.addEventListener('blur', cancelFocusMotion);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) cancelFocusMotion();
    });
    elements.background?.addEventListener('pointerdown', pressBackground);
    svg.addEventListener('pointermove', movePointer);
    for (const ending of ['pointerup', 'pointercancel', 'lostpointercapture']) svg.addEventListener(ending, finishPointer);
    svg.addEventListener('wheel', wheelZoom, { passive: false });
    document.addEventListener('keydown', onKey);
    new ResizeObserver(onHostResize).observe(elements.host);
  }

  previews = createPreviews({
    state,
    elements,
    attachments,
    hooks,
    view: {
      selectedItem,
      nodeType,
      edgeType,
      byId,
      itemDisplayed,
      hostSize: () => lastHostSize,
      clearSelection: () => setSelection(null, null),
      isViewerOpen: () => elements.previewDialog?.open === true,
    },
  });
  const audio = createAudioPlayers({ attachments, graph: () => state.graph });
  const viewer = createAttachmentViewer({
    state,
    elements,
    attachments,
    previews: { ...previews.operations, resetPager: previews.resetPager, focusCard: previews.focusCard },
    audio,
    toggleNavigationGraph: () => view.toggleNavigationGraph(),
  });
  componentActions = { ...previews.actions, ...viewer.actions, ...navigation.actions };

  view = {
    state,
    handleAction,
    nodeType,
    edgeType,
    byId,
    selectedItem,
    notify,
    setSelection,
    ...navigation.operations,
    showFutureItems,
    itemRevealed,
    itemDisplayed,
    matchesEntityFilters,
    matchesLinkFilters,
    ...audio,
    ...previews.operations,
    revealSelection: motions.revealSelection,
    cancelFocusMotion,
    ...viewer.operations,
    applyViewport,
    layoutBox: live.layoutBox,
    pinPositions,
    captureLayout,
    showViewMode,
    fitGraph,
    zoom,
    labelLines,
    renderGraph,
    highlightGraph,
    ...threeD.operations,
    setViewMode,
    finishPointer,
  };
  installListeners();
  return view;
}
