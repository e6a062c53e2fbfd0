import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createGraphViewState } from '../../frontend/graph-view/state.js';
import { createOrderedNavigation } from '../../frontend/navigation/ordered-navigation.js';
import { validGraph } from './graph-fixture.js';

const A = { kind: 'node', id: 'n1', attachmentId: 'a2' };
const B = { kind: 'edge', id: 'e1' };
const OVERVIEW = { kind: 'graph' };
const TRANSITION = { kind: 'graph', autoAdvance: true };

// Ordered navigation over a fake view: motions and hooks record what they
// are asked; a motion ends at once.
function presenting(steps, { beforeNavigate = () => true } = {}) {
  const graph = validGraph();
  graph.navigation = { steps };
  const calls = [];
  const state = createGraphViewState(graph, () => {});
  state.presentationMode = true;
  const motions = {
    captureNavigationView: () => ({ view: 'captured' }),
    contextView: () => ({ view: 'context' }),
    focusView: () => ({ view: 'focus' }),
    restoreNavigationView: (view) => calls.push(['restore', view?.view ?? null]),
    animateToView(view, { viaContext = false, onComplete } = {}) {
      calls.push(['animate', view?.view ?? null, viaContext]);
      onComplete?.();
    },
  };
  const runner = { running: false };
  const navigation = createOrderedNavigation({
    state,
    elements: {},
    motions,
    runner,
    hooks: {
      setSelection(kind, id) {
        state.selection = kind ? { kind, id } : null;
        calls.push(['select', id]);
      },
      beforeNavigate,
      onTimelineClose: () => calls.push('close timeline'),
      previewEntries: () => [{ id: 'a1' }, { id: 'a2' }],
      openPreviewViewer: (index, followPlan) => calls.push(['viewer', index, followPlan]),
      cancel3DFit: () => {},
      stopSimulation: () => {},
      captureLayout: () => calls.push('capture'),
    },
  });
  navigation.operations.openNavigation();
  const drain = () => calls.splice(0, calls.length);
  return { state, navigation, calls, drain, runner, visit: (index, options) => navigation.operations.visitNavigation(index, options) };
}

test('the first graph step shows the overview, a node step moves to the node and opens its file', () => {
  const { state, navigation, drain, visit } = presenting([OVERVIEW, A, B]);
  assert.equal(state.navigationActive, true);
  drain();
  visit(0);
  assert.deepEqual(drain(), [
    ['restore', 'context'], 'capture', ['select', null], ['animate', 'captured', false],
  ]);
  assert.deepEqual(state.navigationView, { view: 'captured' });
  assert.equal(state.navigationIndex, 0);

  navigation.actions['navigation-next']();
  assert.deepEqual(drain(), [['select', 'n1'], ['animate', 'focus', false], ['viewer', 1, true]]);
  assert.equal(state.navigationIndex, 1);

  // Already in view: the file opens at once, without a motion.
  visit(1);
  assert.deepEqual(drain(), [['select', 'n1'], ['viewer', 1, true]]);

  navigation.actions['navigation-previous']();
  assert.deepEqual(drain(), [['select', null], ['animate', 'captured', false]]);
  assert.equal(state.navigationIndex, 0);
  assert.deepEqual(state.navigationView, { view: 'captured' }, 'the overview is remembered until Restart');

  navigation.actions['navigation-restart']();
  assert.deepEqual(drain(), [['select', null], ['restore', 'captured']]);
  assert.equal(state.navigationIndex, -1);
  assert.equal(state.navigationView, null);
});

test('Next and Previous pass over a transition through the context view', () => {
  const { state, drain, visit } = presenting([A, TRANSITION, B]);
  visit(0);
  drain();
  visit(1);
  assert.deepEqual(drain(), [['select', 'e1'], ['animate', 'focus', true]]);
  assert.equal(state.navigationIndex, 2);
  visit(1);
  assert.deepEqual(drain(), [['select', 'n1'], ['animate', 'focus', true], ['viewer', 1, true]]);
  assert.equal(state.navigationIndex, 0);
});

test('removed items, a refused detail form and a motion still running', () => {
  const gone = presenting([OVERVIEW, { kind: 'node', id: 'gone' }, { kind: 'node', id: 'n1', attachmentId: 'gone' }]);
  gone.visit(0);
  gone.drain();
  gone.visit(1);
  gone.visit(2);
  gone.visit(7);
  assert.deepEqual(gone.drain(), []);
  assert.equal(gone.state.navigationIndex, 0);

  const refused = presenting([OVERVIEW, A], { beforeNavigate: () => false });
  refused.drain();
  refused.visit(0);
  assert.deepEqual(refused.drain(), []);
  assert.equal(refused.state.navigationIndex, -1);

  // While a motion runs the selected item is not yet in view: it moves again.
  const moving = presenting([A, B]);
  moving.visit(0);
  moving.runner.running = true;
  moving.drain();
  moving.visit(0);
  assert.deepEqual(moving.drain(), [['select', 'n1'], ['animate', 'focus', false], ['viewer', 1, true]]);
});

test('"Back to graph" returns to the overview and back to the step view', () => {
  const { state, navigation, drain, visit } = presenting([OVERVIEW, A]);
  visit(0);
  visit(1);
  drain();
  state.viewerFollowsPlan = true;
  navigation.operations.toggleNavigationGraph();
  assert.deepEqual(drain(), [['select', null], ['animate', 'captured', false]]);
  assert.deepEqual(state.navigationOverview, { view: 'captured' });
  navigation.operations.toggleNavigationGraph();
  assert.deepEqual(drain(), [['select', 'n1'], ['animate', 'captured', false], ['viewer', 1, true]]);
  assert.equal(state.navigationOverview, null);
});

test('navigation opens only in presentation mode with steps, closing the timeline first', () => {
  const empty = presenting([]);
  assert.equal(empty.state.navigationActive, false);
  const editing = presenting([A]);
  editing.navigation.operations.closeNavigation();
  editing.state.presentationMode = false;
  editing.navigation.operations.openNavigation();
  assert.equal(editing.state.navigationActive, false);
  const timeline = presenting([A]);
  timeline.navigation.operations.closeNavigation();
  timeline.state.timelineActive = true;
  timeline.drain();
  timeline.navigation.operations.openNavigation();
  assert.deepEqual(timeline.drain(), ['close timeline']);
  assert.equal(timeline.state.preserveNavigationResize, true);
});
