import { test } from 'node:test';
import assert from 'node:assert/strict';
import { navigationLabel } from '../../frontend/navigation/navigation-texts.js';
import { savePlan } from '../../frontend/planner/open-planner.js';
import { ROW_HEIGHTS, libraryRows, rowOffsets, rowWindow } from '../../frontend/planner/library-rows.js';
import { createPlanEditor, planChoices } from '../../frontend/planner/plan-model.js';
import { stepSymbols } from '../../frontend/planner/step-symbol.js';
import { validGraph } from './graph-fixture.js';

function planFor(graph, { canEdit = () => true } = {}) {
  return createPlanEditor({ graph, label: (step) => navigationLabel(graph, step), canEdit });
}

test('the choices: the graph view, each node and its files, each link and its files', () => {
  const graph = validGraph();
  graph.nodes[0].attachmentIds.push('gone');
  const choices = planChoices(graph);
  assert.deepEqual(choices.map((choice) => choice.step), [
    { kind: 'graph' },
    { kind: 'node', id: 'n1' },
    { kind: 'node', id: 'n1', attachmentId: 'a1' },
    { kind: 'node', id: 'n1', attachmentId: 'a2' },
    { kind: 'node', id: 'n2' },
    { kind: 'edge', id: 'e1' },
    { kind: 'edge', id: 'e1', attachmentId: 'a1' },
  ]);
  assert.equal(choices[1].files.length, 2, 'an id without an attachment is left out');
  assert.deepEqual(choices[4].files, []);
});

test('adding, removing with the focus moves, reordering and continuing automatically', () => {
  const graph = validGraph();
  const original = structuredClone(graph);
  const plan = planFor(graph);
  assert.deepEqual(plan.steps, graph.navigation.steps);
  assert.notEqual(plan.steps[0], graph.navigation.steps[0], 'each step is copied');

  assert.deepEqual(plan.add(4), { status: 'Point 4 added at the end: Node · Fire.', focus: { kind: 'last-point' } });
  assert.deepEqual(plan.add(4).status, 'Point 5 added at the end: Node · Fire.');
  assert.equal(plan.add(99), null);
  assert.deepEqual(plan.steps.slice(3), [{ kind: 'node', id: 'n2' }, { kind: 'node', id: 'n2' }]);

  assert.deepEqual(plan.move(0, 2), { status: 'Point moved to position 3.' });
  assert.deepEqual(plan.steps.map((step) => step.kind), ['node', 'edge', 'graph', 'node', 'node']);
  for (const [from, to] of [[4, 5], [0, -1], [1, 1], [0.5, 1]]) assert.equal(plan.move(from, to), null, `${from} → ${to}`);
  assert.equal(plan.steps.length, 5);

  assert.deepEqual(plan.setAutoAdvance(2, false), { status: 'This overview will wait for Next.', focus: { kind: 'auto-advance', index: 2 } });
  assert.deepEqual(plan.steps[2], { kind: 'graph' }, 'unticking deletes the key');
  assert.equal(plan.setAutoAdvance(2, true).status, 'This overview will continue into the next point automatically.');
  assert.deepEqual(plan.steps[2], { kind: 'graph', autoAdvance: true });
  assert.equal(plan.setAutoAdvance(0, true), null, 'only overview points continue');

  const removals = [
    [1, 'Point 2 removed. 4 remaining.', { kind: 'remove', index: 1 }],
    [3, 'Point 4 removed. 3 remaining.', { kind: 'remove', index: 2 }],
    [0, 'Point 1 removed. 2 remaining.', { kind: 'remove', index: 0 }],
    [1, 'Point 2 removed. 1 remaining.', { kind: 'remove', index: 0 }],
    [0, 'Point 1 removed. 0 remaining.', { kind: 'first-add' }],
  ];
  for (const [position, status, focus] of removals) assert.deepEqual(plan.remove(position), { status, focus }, status);
  assert.equal(plan.remove(0), null);
  assert.deepEqual(graph, original, 'nothing reaches the graph before a save');
});

test('no edit passes once the permission is gone', () => {
  let allowed = true;
  const graph = validGraph();
  const plan = planFor(graph, { canEdit: () => allowed });
  allowed = false;
  assert.deepEqual([plan.add(0), plan.remove(0), plan.move(0, 1), plan.setAutoAdvance(0, false)], [null, null, null, null]);
  assert.equal(plan.steps.length, 3);
});

function fakeEditor(graph) {
  const calls = [];
  return {
    calls,
    view: {
      state: { graph, navigationIndex: 4 },
      returnToNavigationView: () => calls.push('overview'),
    },
    markChanged: () => calls.push('changed'),
    renderAll: (full) => calls.push(['renderAll', full]),
  };
}

test('saving writes the working copy as the plan; an empty plan saves an empty list', () => {
  const graph = validGraph();
  const editor = fakeEditor(graph);
  const plan = planFor(graph);
  plan.add(0);
  savePlan(editor, graph, plan.steps);
  assert.equal(graph.navigation.steps.length, 4);
  assert.deepEqual(editor.calls, ['overview', 'changed', ['renderAll', false]]);
  assert.equal(editor.view.state.navigationIndex, -1);

  const bare = validGraph();
  delete bare.navigation;
  const empty = planFor(bare);
  assert.deepEqual(empty.steps, []);
  savePlan(fakeEditor(bare), bare, empty.steps);
  assert.deepEqual(bare.navigation, { steps: [] });
});

test('step symbols: the graph, a file by its kind, a node by its look, a link by its direction', () => {
  const graph = validGraph();
  graph.edgeTypes.push({ id: 'near', label: 'near', color: '#81b4d3', directed: false });
  graph.edges.push({ id: 'e2', sourceId: 'n1', targetId: 'n2', typeId: 'near', status: '', notes: '', attachmentIds: [] });
  const fileSymbol = (attachment) => `<${attachment.mime}>`;
  const symbol = stepSymbols(graph, { fileSymbol });
  assert.match(symbol({ kind: 'graph' }), />#</);
  assert.match(symbol({ kind: 'node', id: 'n1', attachmentId: 'a1' }), />&lt;image\/png&gt;</);
  assert.match(symbol({ kind: 'node', id: 'n2' }), /entity-symbol square/);
  assert.match(symbol({ kind: 'edge', id: 'e1' }), /style="color: #ed8679" aria-hidden="true">→</);
  assert.match(symbol({ kind: 'edge', id: 'e2' }), /style="color: #81b4d3" aria-hidden="true">—</);
});

test('the library rows: sections with their counts, files of opened items, and the rows in view', () => {
  const graph = validGraph();
  const choices = planChoices(graph);
  const shown = (expanded) => libraryRows(choices, new Set(expanded)).map((row) => row.text ?? row.key);
  assert.deepEqual(shown([]), ['item:0', 'NODES · 2', 'item:1', 'item:4', 'LINKS · 1', 'item:5']);
  assert.deepEqual(shown([1, 5]), ['item:0', 'NODES · 2', 'item:1', 'file:2', 'file:3', 'item:4', 'LINKS · 1', 'item:5', 'file:6']);
  const bare = validGraph();
  bare.nodes = [];
  bare.edges = [];
  assert.deepEqual(libraryRows(planChoices(bare), new Set()).map((row) => row.text ?? row.key),
    ['item:0', 'NODES · 0', 'No nodes yet.', 'LINKS · 0', 'No links yet.']);

  // A long list: only the rows in view and 240 pixels beyond are drawn.
  const rows = Array.from({ length: 1000 }, (_, index) => ({ key: `item:${index}`, kind: 'item', height: ROW_HEIGHTS.item }));
  const layout = rowOffsets(rows);
  assert.equal(layout.total, 1000 * ROW_HEIGHTS.item);
  const top = rowWindow(rows, layout, { height: 380, scrollTop: 0 });
  assert.deepEqual([top.start, top.top], [0, 0]);
  assert.equal(top.end, Math.floor((380 + 240) / ROW_HEIGHTS.item) + 1, 'up to the row that reaches 240 pixels below');
  const middle = rowWindow(rows, layout, { height: 380, scrollTop: 19000 });
  assert.equal(middle.start, Math.floor((19000 - 240) / ROW_HEIGHTS.item));
  assert.equal(middle.top, middle.start * ROW_HEIGHTS.item);
  assert.ok(middle.end - middle.start < 30);
  const bottom = rowWindow(rows, layout, { height: 380, scrollTop: layout.total });
  assert.equal(bottom.end, 1000);
});
