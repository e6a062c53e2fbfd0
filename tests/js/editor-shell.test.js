import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createCloseGuard, OPEN_EDIT_BEFORE_CLOSING, WAIT_BEFORE_CLOSING } from '../../frontend/editor/close-guard.js';
import { editorSnapshot, saveErrorText } from '../../frontend/editor/editor-autosave.js';
import { presentationTexts, saveTexts, sidebarToggleText } from '../../frontend/editor/header-texts.js';
import { emptyListText, listedNodes } from '../../frontend/editor/filters.js';
import { findRoute } from '../../frontend/editor/actions.js';
import { createDemoLibrary } from '../../frontend/library/demo-library.js';
import { defaultEventType } from '../../frontend/model/event-type.js';
import { newGraph } from '../../frontend/model/graph.js';
import { moveItem } from '../../frontend/model/move-item.js';
import { validateGraph } from '../../frontend/model/validate.js';
import { readFileSync } from 'node:fs';
import { validGraph } from './graph-fixture.js';

function closeGuardWith({ busy = false, openEdit = false, detailFormLeaves = true, flushAnswer = true } = {}) {
  const events = [];
  const guard = createCloseGuard({
    isBusy: () => busy,
    hasOpenEdit: () => openEdit,
    submitOpenDetailForm: () => { events.push('submit detail form'); return detailFormLeaves; },
    setBusyInert: (inert) => events.push(`inert ${inert}`),
    flush: async () => { events.push('flush'); return flushAnswer; },
    notify: (text, error) => events.push(`notice ${error ? 'error' : 'info'}: ${text}`),
  });
  return { guard, events };
}

test('the close guard lets the window go only once the graph counts as saved', async () => {
  const cases = [
    { name: 'an operation runs', options: { busy: true, openEdit: true }, answer: false, events: [`notice error: ${WAIT_BEFORE_CLOSING}`] },
    { name: 'an edit is open', options: { openEdit: true }, answer: false, events: [`notice error: ${OPEN_EDIT_BEFORE_CLOSING}`] },
    { name: 'the detail form stays open', options: { detailFormLeaves: false }, answer: false, events: ['submit detail form'] },
    { name: 'saved', options: {}, answer: true, events: ['submit detail form', 'inert true', 'flush', 'inert false'] },
    { name: 'the write failed', options: { flushAnswer: false }, answer: false, events: ['submit detail form', 'inert true', 'flush', 'inert false'] },
  ];
  for (const { name, options, answer, events: expected } of cases) {
    const { guard, events } = closeGuardWith(options);
    assert.equal(await guard(), answer, name);
    assert.deepEqual(events, expected, name);
  }
});

test('the editor snapshot captures the layout, checks the graph and copies it', () => {
  const graph = validGraph();
  const files = new Map(graph.attachments.map((attachment) => [attachment.path, { path: attachment.path }]));
  let captured = 0;
  const snapshot = editorSnapshot(graph, files, () => { captured += 1; });
  assert.equal(captured, 1);
  assert.deepEqual(snapshot.graph, graph);
  assert.notEqual(snapshot.graph, graph);
  snapshot.graph.nodes[0].label = 'changed';
  assert.equal(graph.nodes[0].label, 'Ada');
  assert.deepEqual([...snapshot.files], [...files]);
  assert.notEqual(snapshot.files, files);

  files.delete('assets/audio/talk.mp3');
  assert.throws(() => editorSnapshot(graph, files, () => {}), {
    message: 'Missing file: talk.mp3. Remove or replace this attachment before saving.',
  });
  graph.schemaVersion = 2;
  assert.throws(() => editorSnapshot(graph, files, () => {}), { message: 'Unsupported or missing graph schema version.' });
});

test('the header words for each save and presentation state', () => {
  const storage = 'on this computer';
  assert.deepEqual(saveTexts({ dirty: false, saveStatus: 'idle', saveErrorText: '' }, storage), {
    status: 'Autosave on',
    statusTitle: 'Graph changes, node positions, view mode, and attachments save automatically on this computer.',
    saveLabel: 'Save',
    saveTitle: 'Save this graph on this computer',
  });
  assert.deepEqual(saveTexts({ dirty: true, saveStatus: 'error', saveErrorText: 'Could not save locally: Disk full.' }, storage), {
    status: 'Not saved · retry Save',
    statusTitle: 'Could not save locally: Disk full.',
    saveLabel: 'Save changes',
    saveTitle: 'Save these changes on this computer',
  });
  const statuses = { pending: 'Autosave pending…', saving: 'Saving locally…', saved: 'Saved locally' };
  for (const [saveStatus, text] of Object.entries(statuses)) {
    assert.equal(saveTexts({ dirty: false, saveStatus, saveErrorText: '' }, storage).status, text);
  }
  assert.equal(saveErrorText(new Error('Stale project revision. Reopen before saving.')),
    'Could not save locally: Stale project revision. Reopen before saving.');
  assert.equal(saveErrorText(null), '');
  assert.deepEqual(presentationTexts(true), { label: 'Exit presentation', title: 'Exit presentation' });
  assert.deepEqual(presentationTexts(false), { label: 'Play presentation', title: 'Play presentation' });
  assert.equal(sidebarToggleText(false), 'Collapse node sidebar');
  assert.equal(sidebarToggleText(true), 'Expand node sidebar');
});

test('the sidebar lists matching nodes, and in presentation mode only revealed ones', () => {
  const graph = validGraph();
  const view = (presentationMode) => ({
    state: { graph, presentationMode },
    matchesEntityFilters: (node) => node.id !== 'n2',
    itemRevealed: (node) => node.id !== 'n1',
  });
  assert.deepEqual(listedNodes(view(false)).map((node) => node.id), ['n1']);
  assert.deepEqual(listedNodes(view(true)).map((node) => node.id), []);
  assert.equal(emptyListText(graph), 'No nodes match this view.');
  assert.equal(emptyListText(newGraph()), 'No nodes yet. Add one to begin.');
});

// Elements nested from the outermost in, as the click handler walks them.
function nested(...levels) {
  const elements = [];
  for (const attributes of levels) {
    elements.push({
      parentElement: elements.at(-1) ?? null,
      hasAttribute: (name) => name in attributes,
      getAttribute: (name) => attributes[name],
    });
  }
  return elements;
}

test('a click is routed by the first routing attribute met from the target outwards', () => {
  const cases = [
    [{ 'data-filter': 'person', 'data-action': 'x' }, ['data-filter', 'person']],
    [{ 'data-link-filter': 'saw' }, ['data-link-filter', 'saw']],
    [{ 'data-select-node': 'n1', 'data-action': 'x' }, ['data-select-node', 'n1']],
    [{ 'data-select-edge': 'e1' }, ['data-select-edge', 'e1']],
    [{ 'data-action': 'fit' }, ['data-action', 'fit']],
    [{}, ['data-action', 'outer']],
  ];
  for (const [attributes, expected] of cases) {
    const [app, , , target] = nested({}, { 'data-action': 'outer' }, attributes, { class: 'label' });
    const route = findRoute(target, app);
    assert.deepEqual([route.attribute, route.value], expected);
  }
  const [, app, target] = nested({ 'data-action': 'outside the page' }, {}, {});
  assert.equal(findRoute(target, app), null);
});

test('moveItem moves one element and ignores bad indices', () => {
  const cases = [
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [1, 1, ['a', 'b', 'c']],
    [-1, 0, ['a', 'b', 'c']],
    [0, 3, ['a', 'b', 'c']],
    [0.5, 1, ['a', 'b', 'c']],
  ];
  for (const [from, to, expected] of cases) {
    const list = ['a', 'b', 'c'];
    moveItem(list, from, to);
    assert.deepEqual(list, expected, `${from} -> ${to}`);
  }
});

test('defaultEventType prefers the id, then the label in any case', () => {
  const types = (...entries) => ({ nodeTypes: entries.map(([id, label]) => ({ id, label })) });
  assert.equal(defaultEventType(types(['happening', 'EVENT'], ['event', 'Occurrence'])), 'event');
  assert.equal(defaultEventType(types(['person', 'Person'], ['happening', 'Event'])), 'happening');
  assert.equal(defaultEventType(types(['person', 'Person'])), undefined);
  assert.equal(defaultEventType({}), undefined);
});

test('the demonstration library hands out fresh valid copies and one record per file', () => {
  const text = readFileSync(new URL('../../demo/graph.json', import.meta.url), 'utf8');
  const made = [];
  const library = createDemoLibrary(text, { demoAsset: (attachment) => { made.push(attachment.path); return { path: attachment.path }; } });
  const before = Date.now();
  const first = library.graph();
  const second = library.graph();
  assert.deepEqual(validateGraph(first), []);
  assert.match(first.graph.id, /^graph-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.notEqual(first.graph.id, second.graph.id);
  assert.equal(first.graph.createdAt, first.graph.updatedAt);
  assert.ok(Date.parse(first.graph.createdAt) >= before - 1000);
  first.nodes[0].label = 'changed';
  assert.notEqual(second.nodes[0].label, 'changed');

  const files = library.assets(first);
  assert.deepEqual([...files.keys()], first.attachments.map((attachment) => attachment.path));
  assert.equal(library.assets(second).get(first.attachments[0].path), files.get(first.attachments[0].path));
  assert.equal(made.length, first.attachments.length);
});
