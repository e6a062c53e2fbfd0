import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createGraphViewState } from '../../frontend/graph-view/state.js';
import * as visibility from '../../frontend/graph-view/visibility.js';
import { effectiveRevealAt } from '../../frontend/model/reveal.js';
import { newGraph } from '../../frontend/model/graph.js';
import {
  REVEAL_POSITION_MESSAGE, applyReveal, dependencyText, laterEndpointAt, offersBringEndpoints, readRevealValue,
} from '../../frontend/timeline/reveal-fields-model.js';
import { createRevealTimeline } from '../../frontend/timeline/timeline.js';
import {
  DURATION_MESSAGE, MARKER_POSITION_MESSAGE, currentMarkerLabel, labelledStops, nextStop, parseDuration, percentText,
  playLabel, previousStop, roundTenth, saveMarkers, stopText, tickName, timelineDuration,
} from '../../frontend/timeline/timeline-model.js';

function storyGraph() {
  const graph = newGraph('Story');
  const node = (id, revealAt) => ({ id, typeId: 'person', label: id, notes: '', properties: {}, attachmentIds: [], ...(revealAt === undefined ? {} : { revealAt }) });
  graph.nodes = [node('a', 40), node('b', 60), node('c')];
  graph.edges = [{ id: 'ab', sourceId: 'a', targetId: 'b', typeId: 'victim', status: '', notes: '', attachmentIds: [], revealAt: 10 }];
  return graph;
}

test('reveal stops, and Next and Previous between them', () => {
  const graph = storyGraph();
  // A link at 10 between nodes at 40 and 60 appears at 60.
  assert.equal(effectiveRevealAt(graph, graph.edges[0]), 60);
  graph.timeline = { duration: 20, markers: [{ label: 'Half', at: 50 }, { label: 'Also half', at: 50 }] };
  const stops = labelledStops(graph);
  assert.deepEqual(stops.map((stop) => stop.at), [0, 40, 50, 60, 100]);
  assert.deepEqual(stops[2], { at: 50, labels: ['Half', 'Also half'] });
  assert.equal(stopText(stops[2]), '50% · Half · Also half');
  assert.equal(tickName(stops[2]), 'Jump to 50%: Half, Also half');
  assert.equal(tickName(stops[1]), 'Jump to 40%');
  const at = stops.map((stop) => stop.at);
  const cases = [
    [0, 40, 0], [40, 50, 0], [49.9995, 60, 40], [50, 60, 40], [50.0005, 60, 40], [100, 100, 60], [99.9995, 100, 60],
  ];
  for (const [position, next, previous] of cases) {
    assert.equal(nextStop(at, position), next, `next from ${position}`);
    assert.equal(previousStop(at, position), previous, `previous from ${position}`);
  }
  const bare = newGraph();
  assert.deepEqual(labelledStops(bare).map((stop) => stop.at), [0, 100]);
  assert.equal(nextStop([0, 100], 0), 100);
  assert.equal(previousStop([0, 100], 100), 0);
  assert.equal(currentMarkerLabel(graph, 49), null);
  assert.equal(currentMarkerLabel(graph, 75), 'Also half');
});

test('reveal positions follow nodes added, removed and changed in place', () => {
  const graph = storyGraph();
  const edge = graph.edges[0];
  assert.equal(effectiveRevealAt(graph, edge), 60);
  graph.nodes[1].revealAt = 70;
  assert.equal(effectiveRevealAt(graph, edge), 70);
  graph.nodes.splice(1, 1, { id: 'b', typeId: 'person', label: 'b', revealAt: 20 });
  assert.equal(effectiveRevealAt(graph, edge), 40);
  graph.nodes.splice(0, 1);
  assert.equal(effectiveRevealAt(graph, edge), 20, 'a missing end counts as 0');
  graph.nodes.push({ id: 'a', typeId: 'person', label: 'a', revealAt: 90 });
  assert.equal(effectiveRevealAt(graph, edge), 90);
});

test('the texts and numbers of the bar', () => {
  assert.deepEqual([playLabel(true, 100), playLabel(false, 100), playLabel(false, 99.9)], ['Pause', 'Replay', 'Play']);
  assert.deepEqual([percentText(0), percentText(33.333), percentText(100)], ['0.0%', '33.3%', '100.0%']);
  assert.deepEqual([timelineDuration(newGraph()), timelineDuration({ timeline: { duration: 12.5, markers: [] } })], [30, 12.5]);
  const durations = [['0', null], ['3601', null], ['', null], ['  ', null], ['abc', null], ['1', 1], ['3600', 3600], [' 12.5 ', 12.5]];
  for (const [text, value] of durations) assert.equal(parseDuration(text), value, JSON.stringify(text));
});

// The timeline over a fake page: frames come from a fake clock, the bar
// keeps what it was last asked to show, and every costly redraw is counted.
function timelineOn(graph) {
  const frames = [];
  const clock = { now: () => 0, requestFrame: (callback) => frames.push(callback), cancelFrame: () => frames.splice(0) };
  const state = createGraphViewState(graph, () => {});
  const counts = { filters: 0, changed: 0, fits: 0 };
  const notices = [];
  const view = {
    state,
    selectedItem: () => (state.selection ? graph.nodes.find((node) => node.id === state.selection.id) : null),
    itemDisplayed: (item) => visibility.itemRevealed(state, item),
    showFutureItems: () => false,
    cancel3DFit() {},
    captureLayout() {},
    fitGraph: () => { counts.fits += 1; },
    setSelection(kind, id) { state.selection = kind ? { kind, id } : null; },
    closePreviewViewer() {},
    renderPreview() {},
    positionPreview() {},
  };
  const editor = {
    view,
    state: { changeCount: 0 },
    markChanged() { this.state.changeCount += 1; counts.changed += 1; },
    notify: (...notice) => notices.push(notice),
    renderHeader() {},
    renderFilters: () => { counts.filters += 1; },
    closeDetails() {},
  };
  let shown = null;
  const bar = { render: (options) => { shown = options; }, parts: { duration: { value: '' } } };
  const timeline = createRevealTimeline(editor, { clock, bar });
  // Runs the frame the timeline asked for at a time stamp.
  const frameAt = (time) => frames.shift()?.(time);
  return { timeline, state, counts, notices, frameAt, frames, bar, get shown() { return shown; } };
}

test('playback over frames: 20 seconds reach 100 %, then "Replay" starts again from 0', () => {
  const graph = storyGraph();
  graph.timeline = { duration: 20, markers: [] };
  const run = timelineOn(graph);
  const { timeline, state, counts } = run;
  timeline.actions['timeline-play']();
  assert.equal(state.timelineActive, true);
  assert.equal(state.timelinePlaying, true);
  assert.equal(counts.fits, 1, 'starting the timeline fits the view');
  run.frameAt(1000);
  assert.equal(state.timelinePosition, 0, 'the first frame only takes the time');
  const filtersBefore = counts.filters;
  for (let time = 1016; time <= 5000; time += 16) run.frameAt(time);
  // 4 s of 20: 20 %, with no item revealed or hidden on the way.
  assert.ok(Math.abs(state.timelinePosition - 20) < 0.1, String(state.timelinePosition));
  assert.equal(counts.filters, filtersBefore, 'unchanged frames redraw nothing costly');
  for (let time = 5016; time <= 21100; time += 16) run.frameAt(time);
  assert.equal(state.timelinePosition, 100);
  assert.equal(state.timelinePlaying, false);
  assert.equal(run.frames.length, 0);
  assert.equal(playLabel(state.timelinePlaying, state.timelinePosition), 'Replay');
  assert.ok(counts.filters > filtersBefore, 'revealing a and b redrew the filters');
  assert.deepEqual(run.shown.counts, { nodes: 3, edges: 1 });

  timeline.actions['timeline-play']();
  assert.equal(state.timelinePosition, 0);
  assert.equal(state.timelinePlaying, true);
  timeline.actions['timeline-play']();
  assert.equal(state.timelinePlaying, false, 'playing pauses');
});

test('seeking, closing and the navigation lock', () => {
  const run = timelineOn(storyGraph());
  const { timeline, state } = run;
  timeline.operations.seekTimeline(150);
  assert.equal(state.timelinePosition, 100);
  timeline.actions['timeline-previous']();
  assert.equal(state.timelinePosition, 60);
  timeline.actions['timeline-toggle']();
  assert.equal(state.timelineActive, false);
  assert.deepEqual(run.shown.counts, { nodes: 3, edges: 1 });
  state.navigationActive = true;
  timeline.operations.seekTimeline(10);
  timeline.actions['timeline-play']();
  assert.equal(state.timelineActive, false);
  assert.equal(state.timelinePlaying, false);
});

test('a selection the timeline hides is dropped', () => {
  const run = timelineOn(storyGraph());
  run.state.selection = { kind: 'node', id: 'b' };
  run.timeline.operations.seekTimeline(50);
  assert.equal(run.state.selection, null);
  run.state.selection = { kind: 'node', id: 'a' };
  run.timeline.operations.seekTimeline(45);
  assert.deepEqual(run.state.selection, { kind: 'node', id: 'a' });
});

test('a bad duration is refused with its message and the stored one shown again', () => {
  const graph = storyGraph();
  graph.timeline = { duration: 20, markers: [{ label: 'Start', at: 0 }] };
  const run = timelineOn(graph);
  const change = (value) => {
    run.bar.parts.duration.value = value;
    run.timeline.changeDuration();
  };
  for (const value of ['0', '3601', '']) {
    change(value);
    assert.deepEqual(run.notices.pop(), [DURATION_MESSAGE, true], value);
    assert.equal(run.shown.rewriteDuration, true);
  }
  assert.deepEqual(graph.timeline, { duration: 20, markers: [{ label: 'Start', at: 0 }] });
  assert.equal(run.counts.changed, 0);
  change('45.5');
  assert.deepEqual(graph.timeline, { duration: 45.5, markers: [{ label: 'Start', at: 0 }] });
  assert.equal(run.counts.changed, 1);
  const fresh = storyGraph();
  const other = timelineOn(fresh);
  other.bar.parts.duration.value = '12';
  other.timeline.changeDuration();
  assert.deepEqual(fresh.timeline, { duration: 12, markers: [] });
  other.state.timelinePlaying = true;
  other.bar.parts.duration.value = '99';
  other.timeline.changeDuration();
  assert.equal(fresh.timeline.duration, 12, 'ignored while playing');
});

test('marker saves: removals, a new marker in order, and the position check', () => {
  const graph = newGraph();
  assert.throws(() => saveMarkers(graph, { removed: new Set(), label: '', at: '150' }), { message: MARKER_POSITION_MESSAGE });
  assert.throws(() => saveMarkers(graph, { removed: new Set(), label: 'Arrival', at: '' }), { message: MARKER_POSITION_MESSAGE });
  assert.equal('timeline' in graph, false, 'a refused save changes nothing');
  saveMarkers(graph, { removed: new Set(), label: '  Arrival ', at: '20' });
  assert.deepEqual(graph.timeline, { duration: 30, markers: [{ label: 'Arrival', at: 20 }] });
  graph.timeline.duration = 12;
  for (const [label, at] of [['Late', '90'], ['Early', '5'], ['Second at 20', '20']]) {
    saveMarkers(graph, { removed: new Set(), label, at });
  }
  assert.deepEqual(graph.timeline.markers.map((marker) => marker.label), ['Early', 'Arrival', 'Second at 20', 'Late']);
  // An empty name only applies the removals.
  saveMarkers(graph, { removed: new Set([0, 3]), label: '   ', at: '50' });
  assert.deepEqual(graph.timeline, { duration: 12, markers: [{ label: 'Arrival', at: 20 }, { label: 'Second at 20', at: 20 }] });
});

test('reveal saves: the 0.1 grid, 0 removes the key, the endpoint flag lowers later endpoints', () => {
  const grid = [['33.3', 33.3], ['33.35', 33.4], ['1.45', 1.5], ['0.04', 0], ['100', 100], [' 12 ', 12]];
  for (const [text, value] of grid) assert.equal(readRevealValue(text), value, text);
  for (const text of ['', '-0.1', '100.5', 'x', null]) assert.throws(() => readRevealValue(text), { message: REVEAL_POSITION_MESSAGE });
  assert.equal(roundTenth(0.05), 0.1);

  const graph = storyGraph();
  const [a, b] = graph.nodes;
  const edge = graph.edges[0];
  applyReveal(graph, a, 0);
  assert.equal('revealAt' in a, false);
  applyReveal(graph, edge, 50, { bringEndpoints: true });
  assert.deepEqual([edge.revealAt, 'revealAt' in a, b.revealAt], [50, false, 50]);
  applyReveal(graph, edge, 0, { bringEndpoints: true });
  assert.deepEqual(['revealAt' in edge, 'revealAt' in b], [false, false]);
  const unflagged = storyGraph();
  applyReveal(unflagged, unflagged.edges[0], 5);
  assert.deepEqual(unflagged.nodes.map((node) => node.revealAt), [40, 60, undefined]);
});

test('the dependency line of the node and link forms', () => {
  const graph = storyGraph();
  assert.equal(laterEndpointAt(graph, 'a', 'b'), 60);
  assert.equal(laterEndpointAt(graph, 'c', 'gone'), 0);
  const cases = [
    ['node', 30, {}, 'Stays visible from this point through the end. Timing saves with this form.', false],
    ['edge', 30, { laterEndpoint: 60, bringEndpoints: false },
      'Waiting for endpoints: this link appears at 60%, when both nodes are visible.', true],
    ['edge', 30, { laterEndpoint: 60, bringEndpoints: true },
      'On save, later endpoints move to 30%. This link appears at 30%.', false],
    ['edge', 60, { laterEndpoint: 60, bringEndpoints: false },
      'This link appears at 60%. Both endpoints are visible by then.', false],
  ];
  for (const [kind, value, link, text, offered] of cases) {
    assert.equal(dependencyText(kind, value, link), text);
    if (kind === 'edge') assert.equal(offersBringEndpoints(value, link), offered);
  }
});
