// GraphViewState: every field is read and written directly by the pages.
// Writing `graph` or `selection` cancels a running view motion first; a new
// `graph` also drops what was kept of the former one (onGraphReplaced).
export function createGraphViewState(graph, cancelMotion, onGraphReplaced = () => {}) {
  let shownGraph = graph;
  let selection = null;
  return {
    get graph() {
      return shownGraph;
    },
    set graph(value) {
      cancelMotion();
      shownGraph = value;
      onGraphReplaced();
    },
    get selection() {
      return selection;
    },
    set selection(value) {
      cancelMotion();
      selection = value;
    },
    previewPage: 0,
    previewPageKey: null,
    viewerIndex: 0,
    viewerFollowsPlan: false,
    typeFilter: 'all',
    linkTypeFilter: 'all',
    search: '',
    simulation: null,
    simNodes: [],
    positions: new Map(),
    draw2DPositions: () => {},
    viewport: { x: 0, y: 0, k: 1 },
    pointer: null,
    viewMode: '2d',
    graph3d: null,
    graph3dNodes: [],
    graph3dPositions: new Map(),
    graph3dMeshes: new Map(),
    graph3dLabels: new Map(),
    graph3dFrame: 0,
    graph3dFitTimer: 0,
    graph3dSpacing: 1,
    presentationMode: false,
    navigationActive: false,
    navigationIndex: -1,
    navigationView: null,
    navigationOverview: null,
    preserveNavigationResize: false,
    timelineActive: false,
    timelinePosition: 0,
    timelinePlaying: false,
    timelineFrame: 0,
    timelineLastFrame: null,
    timelineSignature: '',
  };
}
