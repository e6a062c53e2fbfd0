import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadGraph } from '../../frontend/editor/load-graph.js';
import { restoreLastProject, RECOVERY_NOTICE_MS } from '../../frontend/editor/startup.js';
import { validateGraph, validationErrorText } from '../../frontend/model/validate.js';
import { validGraph } from './graph-fixture.js';
import { fakeEditor } from './editor-fixture.js';

test('loadGraph shows the graph with its files and layout and resets what belonged to the last one', () => {
  const { editor, calls, elements } = fakeEditor();
  const { view, state } = editor;
  Object.assign(view.state, {
    selection: { kind: 'node', id: 'x' }, typeFilter: 'person', linkTypeFilter: 'saw', search: 'harbour',
    timelineActive: true, timelinePosition: 40, navigationActive: true, navigationIndex: 2, pointer: { kind: 'pan' },
    simNodes: [{ id: 'old' }], graph3dSpacing: 2,
  });
  Object.assign(state, { detailsOpen: true, attachTarget: {}, transcriptTarget: {}, changeCount: 4 });
  const graph = validGraph();
  const files = new Map([['assets/photo.png', { path: 'assets/photo.png' }]]);

  loadGraph(editor, graph, files);

  assert.equal(view.state.graph, graph);
  assert.deepEqual([...state.assetFiles], [...files]);
  assert.notEqual(state.assetFiles, files);
  assert.deepEqual([...view.state.positions], [['n1', { x: 0, y: 1 }], ['n2', { x: 2, y: 3 }]]);
  assert.deepEqual([...view.state.graph3dPositions], [['n1', { x: 0, y: 1, z: 2 }]]);
  assert.equal(view.state.selection, null);
  assert.deepEqual(
    [view.state.typeFilter, view.state.linkTypeFilter, view.state.search, elements.search.value],
    ['all', 'all', '', ''],
  );
  assert.deepEqual(
    [view.state.timelineActive, view.state.timelinePosition, view.state.navigationActive, view.state.navigationIndex],
    [false, 0, false, -1],
  );
  assert.deepEqual([view.state.pointer, view.state.simNodes, view.state.graph3dSpacing], [null, [], 1]);
  assert.equal(elements['planning-dialog'].open, false);
  assert.equal(elements['timeline-future'].checked, false);
  assert.deepEqual(
    [state.detailsOpen, state.attachTarget, state.transcriptTarget, state.changeCount],
    [false, null, null, 5],
  );
  assert.deepEqual(calls, [
    'destroy3D', 'closePreviewViewer', 'showViewMode 2d', ['reset', { saved: true }], 'renderAll',
  ]);
});

test('loadGraph: a graph without a layout starts in 2D; folded captions make it unsaved', () => {
  const cases = [
    { name: 'as saved', change: () => {}, unsaved: false, reset: { saved: true } },
    { name: 'unsaved by the caller', change: () => {}, unsaved: true, reset: { unsaved: true } },
    { name: 'legacy caption', change: (graph) => { graph.attachments[0].caption = 'Old'; }, unsaved: false, reset: { unsaved: true } },
  ];
  for (const { name, change, unsaved, reset } of cases) {
    const { editor, calls } = fakeEditor();
    const graph = validGraph();
    delete graph.layout;
    change(graph);
    loadGraph(editor, graph, new Map(), unsaved);
    assert.deepEqual(calls.find((call) => call[0] === 'reset'), ['reset', reset], name);
    assert.equal(editor.view.state.viewMode, '2d', name);
    assert.equal(editor.view.state.positions.size, 0, name);
    assert.equal('caption' in graph.attachments[0], false, name);
  }
});

const payload = (graph, recovery = null) => ({ graph, assets: new Map(), recovery });

test('start-up restore: what is loaded and what the user is told', async () => {
  const broken = validGraph();
  broken.nodes[0].typeId = 'nobody';
  const cases = [
    { name: 'nothing to restore', answer: async () => null, loaded: false, notices: [] },
    { name: 'restored', answer: async () => payload(validGraph()), loaded: true, notices: [] },
    {
      name: 'restored from the previous revision',
      answer: async () => payload(validGraph(), 'Recovered the previous version.'),
      loaded: true,
      notices: [['Recovered the previous version.', false, RECOVERY_NOTICE_MS]],
    },
    {
      name: 'refused by the page validator',
      answer: async () => payload(broken),
      loaded: false,
      notices: [[`Could not restore the last saved graph: ${validationErrorText(validateGraph(broken))}`, true]],
    },
    {
      name: 'command failed',
      answer: async () => { throw new Error('Library is busy.'); },
      loaded: false,
      notices: [['Could not restore the last saved graph: Library is busy.', true]],
    },
  ];
  for (const { name, answer, loaded, notices: expected } of cases) {
    const { editor, calls, notices } = fakeEditor({ restoreGraph: answer });
    const blank = editor.view.state.graph;
    await restoreLastProject(editor);
    assert.equal(editor.view.state.graph !== blank, loaded, name);
    assert.deepEqual(calls[0], ['inert', true], name);
    assert.deepEqual(calls.at(-1), ['inert', false], name);
    assert.deepEqual(notices, expected, name);
  }
});

test('start-up restore: an edit made while waiting keeps the blank graph', async () => {
  let answer;
  const { editor } = fakeEditor({ restoreGraph: () => new Promise((resolve) => { answer = resolve; }) });
  const blank = editor.view.state.graph;
  const restoring = restoreLastProject(editor);
  editor.state.changeCount += 1;
  answer(payload(validGraph()));
  await restoring;
  assert.equal(editor.view.state.graph, blank);
});
