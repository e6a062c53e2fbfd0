import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openEdgeForm } from '../../frontend/forms/edge-form.js';
import { TWO_NODES_NEEDED, applyEdgeForm, edgeFormEnds, edgeTypeOptionLabel, endLabels, readEdgeForm } from '../../frontend/forms/edge-form-model.js';
import { checkboxField, inputField, selectField, textareaField } from '../../frontend/forms/fields.js';
import { applyGraphDetails } from '../../frontend/forms/graph-form-model.js';
import { gridWindow } from '../../frontend/forms/icon-grid-window.js';
import { iconCountText } from '../../frontend/forms/icon-picker.js';
import { NODE_SIZE_MESSAGE, applyNodeForm, nodeNotesText, readNodeForm } from '../../frontend/forms/node-form-model.js';
import { deleteType, typesAdminHtml } from '../../frontend/forms/types-admin.js';
import { applyTypeForm, canRemoveType, readTypeForm, removeType, typesOf } from '../../frontend/forms/types-model.js';
import { CHOOSE_ICON, CHOOSE_IMAGE, WAIT_FOR_IMAGE, createVisualChoice } from '../../frontend/forms/visual-choice.js';
import { validateGraph } from '../../frontend/model/validate.js';
import { validGraph } from './graph-fixture.js';

const ID = /^[a-z-]+-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

function formData(fields) {
  const data = new FormData();
  for (const [name, value] of Object.entries(fields)) if (value !== null) data.append(name, value);
  return data;
}

const copy = (value) => structuredClone(value);
const noVisual = () => undefined;

// A node form as it is submitted when nothing of the appearance is the node's own.
const nodeFields = (changes = {}) => formData({
  typeId: 'person', label: 'Ada', notes: '', 'appearance-size': '20', 'inherit-size': 'on',
  'appearance-shape': '', 'appearance-color': '#80c6df', 'inherit-color': 'on', ...changes,
});

// Submits a node form the way the page does: read (which may refuse), then write.
function submitNode(graph, node, data, visualValue = noVisual) {
  return applyNodeForm(graph, node, readNodeForm(data, visualValue));
}

test('a refused node form names the first failure in the form\'s order and changes nothing', () => {
  const failing = () => { throw new Error(CHOOSE_ICON); };
  const cases = [
    [{ 'appearance-size': '7' }, noVisual, NODE_SIZE_MESSAGE],
    [{ 'appearance-size': '12.5' }, noVisual, NODE_SIZE_MESSAGE],
    [{ 'appearance-size': '' }, noVisual, NODE_SIZE_MESSAGE],
    [{ 'appearance-size': '37', label: ' ', 'appearance-shape': 'hexagon' }, failing, NODE_SIZE_MESSAGE],
    [{ 'appearance-shape': 'hexagon', label: ' ' }, failing, 'Choose a valid node shape.'],
    [{ 'inherit-color': null, 'appearance-color': 'red', label: ' ' }, failing, 'Choose a valid node color.'],
    [{ label: ' ' }, failing, CHOOSE_ICON],
    [{ label: '   ' }, noVisual, 'Give this node a name.'],
  ];
  for (const [changes, visualValue, message] of cases) {
    const graph = validGraph();
    const before = copy(graph);
    assert.throws(() => submitNode(graph, graph.nodes[0], nodeFields(changes), visualValue), { message }, JSON.stringify(changes));
    assert.throws(() => submitNode(graph, null, nodeFields(changes), visualValue), { message });
    assert.deepEqual(graph, before);
  }
});

test('a saved node keeps only the appearance it overrides, folds its details into the notes and keeps what the form does not own', () => {
  const graph = validGraph();
  const node = graph.nodes[0];
  node.notes = 'Note';
  node.properties = { Born: '1900', Empty: '  ' };
  node.appearance = { size: 30 };
  node.customKey = { kept: true };
  assert.equal(nodeNotesText(node), 'Note\n\nBorn: 1900');
  assert.equal(nodeNotesText({ notes: '', properties: { Born: '1900' } }), 'Born: 1900');
  assert.equal(nodeNotesText(null), '');

  submitNode(graph, node, nodeFields({ label: '  Ada Quill ', notes: `${nodeNotesText(node)}\n` }));
  assert.deepEqual(node, {
    id: 'n1', typeId: 'person', label: 'Ada Quill', notes: 'Note\n\nBorn: 1900', properties: {},
    attachmentIds: ['a1', 'a2'], revealAt: 10, customKey: { kept: true },
  });

  const icon = { kind: 'icon', name: 'car' };
  submitNode(graph, node, nodeFields({
    typeId: 'event', 'inherit-size': null, 'appearance-shape': 'square', 'inherit-color': null, 'appearance-color': '#123abc',
  }), () => icon);
  assert.deepEqual(node.appearance, { size: 20, shape: 'square', color: '#123abc', visual: icon });
  assert.equal(node.typeId, 'event');
  assert.deepEqual(validateGraph(graph), []);
});

test('a new node is appended with a node id, no appearance unless overridden, and an empty file list', () => {
  const graph = validGraph();
  const added = submitNode(graph, null, nodeFields({ label: 'Bo', notes: ' seen at the pier ' }));
  assert.equal(graph.nodes.at(-1), added);
  assert.match(added.id, ID);
  assert.ok(added.id.startsWith('node-'));
  assert.deepEqual(Object.keys(added), ['id', 'typeId', 'label', 'notes', 'properties', 'attachmentIds']);
  assert.deepEqual({ ...added, id: 'x' }, { id: 'x', typeId: 'person', label: 'Bo', notes: 'seen at the pier', properties: {}, attachmentIds: [] });
  const shaped = submitNode(graph, null, nodeFields({ 'appearance-shape': 'diamond' }), () => ({ kind: 'shape' }));
  assert.deepEqual(shaped.appearance, { shape: 'diamond', visual: { kind: 'shape' } });
  assert.deepEqual(validateGraph(graph), []);
});

const edgeFields = (changes = {}) => formData({ sourceId: 'n1', typeId: 'saw', targetId: 'n2', status: ' alleged ', notes: ' seen ', ...changes });

test('the link form checks both ends, then their difference, then the type; a saved link keeps what the form does not own', () => {
  const cases = [
    [{ sourceId: 'nope' }, 'Choose two nodes.'],
    [{ targetId: null, typeId: null }, 'Choose two nodes.'],
    [{ targetId: 'n1', typeId: 'nope' }, 'Choose two different nodes.'],
    [{ typeId: null }, 'Choose a relationship type.'],
    [{ typeId: 'nope' }, 'Choose a relationship type.'],
  ];
  for (const [changes, message] of cases) {
    const graph = validGraph();
    const before = copy(graph);
    assert.throws(() => applyEdgeForm(graph, null, readEdgeForm(graph, edgeFields(changes))), { message }, JSON.stringify(changes));
    assert.deepEqual(graph, before);
  }

  const graph = validGraph();
  const edge = graph.edges[0];
  edge.futureKey = 1;
  applyEdgeForm(graph, edge, readEdgeForm(graph, edgeFields({ sourceId: 'n2', targetId: 'n1' })));
  assert.deepEqual(edge, {
    id: 'e1', sourceId: 'n2', targetId: 'n1', typeId: 'saw', status: 'alleged', notes: 'seen', attachmentIds: ['a1'], revealAt: 5, futureKey: 1,
  });
  // Several links between the same two nodes are allowed.
  const added = applyEdgeForm(graph, null, readEdgeForm(graph, edgeFields()));
  assert.ok(added.id.startsWith('edge-') && ID.test(added.id));
  assert.deepEqual(Object.keys(added), ['id', 'sourceId', 'targetId', 'typeId', 'status', 'notes', 'attachmentIds']);
  assert.deepEqual(validateGraph(graph), []);
});

test('the link form starts at the link, the start node or the first node, and names its ends by the direction', () => {
  const graph = validGraph();
  graph.nodes.push({ id: 'n3', typeId: 'person', label: 'Cy', notes: '', properties: {}, attachmentIds: [] });
  assert.deepEqual(edgeFormEnds(graph, graph.edges[0], 'n3'), { sourceId: 'n1', targetId: 'n2' });
  assert.deepEqual(edgeFormEnds(graph, null, 'n3'), { sourceId: 'n3', targetId: 'n1' });
  assert.deepEqual(edgeFormEnds(graph, null, 'gone'), { sourceId: 'n1', targetId: 'n2' });
  assert.deepEqual(edgeFormEnds(graph, null, null), { sourceId: 'n1', targetId: 'n2' });
  assert.equal(edgeTypeOptionLabel({ label: 'saw', directed: true }), 'saw · directed →');
  assert.equal(edgeTypeOptionLabel({ label: 'knows', directed: false }), 'knows · undirected —');
  assert.deepEqual(endLabels({ directed: false }), ['First node', 'Second node']);
  assert.deepEqual(endLabels({ directed: true }), ['From node', 'To node']);
  assert.deepEqual(endLabels(undefined), ['From node', 'To node']);
});

test('a graph of fewer than two nodes gets the error notice and no link form', () => {
  for (const count of [0, 1]) {
    const graph = validGraph();
    graph.nodes = graph.nodes.slice(0, count);
    const calls = [];
    const editor = {
      view: { state: { graph } },
      notify: (...notice) => calls.push(notice),
      forms: { openFormDialog: () => calls.push('form') },
    };
    assert.equal(openEdgeForm(editor), null);
    assert.deepEqual(calls, [[TWO_NODES_NEEDED, true]], `${count} node(s)`);
  }
  assert.equal(TWO_NODES_NEEDED, 'Add at least two nodes before creating a link.');
});

test('graph details need a title', () => {
  const graph = validGraph();
  const before = copy(graph);
  assert.throws(() => applyGraphDetails(graph, formData({ title: '  ', description: 'x' })), { message: 'Give this graph a title.' });
  assert.deepEqual(graph, before);
  applyGraphDetails(graph, formData({ title: ' Harbour ', description: ' At night. \n' }));
  assert.deepEqual([graph.graph.title, graph.graph.description], ['Harbour', 'At night.']);
});

test('type forms check the name, then a node type\'s size; new types get their prefix', () => {
  const visual = () => ({ kind: 'shape' });
  const nodeType = (changes = {}) => formData({ label: ' Place ', color: '#7dc3ba', shape: 'square', 'appearance-size': '15', ...changes });
  const cases = [
    ['node', nodeType({ label: ' ', 'appearance-size': '99' }), visual, 'Give this type a name.'],
    ['node', nodeType({ 'appearance-size': '99' }), () => { throw new Error(CHOOSE_IMAGE); }, NODE_SIZE_MESSAGE],
    ['node', nodeType(), () => { throw new Error(CHOOSE_IMAGE); }, CHOOSE_IMAGE],
    ['edge', formData({ label: '', color: '#000000', directed: 'true' }), visual, 'Give this type a name.'],
  ];
  for (const [kind, data, visualValue, message] of cases) {
    const graph = validGraph();
    const before = copy(graph);
    assert.throws(() => applyTypeForm(graph, kind, null, readTypeForm(kind, data, visualValue)), { message });
    assert.deepEqual(graph, before);
  }

  const graph = validGraph();
  const place = applyTypeForm(graph, 'node', null, readTypeForm('node', nodeType(), visual));
  assert.ok(place.id.startsWith('node-type-') && ID.test(place.id));
  assert.deepEqual({ ...place, id: 'x' }, { id: 'x', label: 'Place', color: '#7dc3ba', shape: 'square', visual: { kind: 'shape' }, size: 15 });
  const knows = applyTypeForm(graph, 'edge', null, readTypeForm('edge', formData({ label: 'knows', color: '#000000', directed: 'false' }), visual));
  assert.ok(knows.id.startsWith('edge-type-'));
  assert.equal(knows.directed, false);
  const saw = graph.edgeTypes[0];
  applyTypeForm(graph, 'edge', saw, readTypeForm('edge', formData({ label: 'saw', color: '#111111', directed: 'true' }), visual));
  assert.deepEqual(saw, { id: 'saw', label: 'saw', color: '#111111', directed: true });
  assert.deepEqual(validateGraph(graph), []);
});

test('a type in use or the last of its kind stays; another goes', () => {
  const graph = validGraph();
  graph.nodeTypes.push({ id: 'place', label: 'Place', color: '#7dc3ba', shape: 'circle' });
  const cases = [
    ['node', 'person', false], ['node', 'event', false], ['edge', 'saw', false], ['node', 'place', true],
  ];
  for (const [kind, id, removable] of cases) assert.equal(canRemoveType(graph, kind, id), removable, id);
  assert.equal(removeType(graph, 'node', 'person'), false);
  assert.equal(removeType(graph, 'node', 'place'), true);
  assert.deepEqual(graph.nodeTypes.map((type) => type.id), ['person', 'event']);

  graph.edges = [];
  assert.equal(canRemoveType(graph, 'edge', 'saw'), false, 'the last link type');
  const html = typesAdminHtml(graph);
  assert.equal((html.match(/disabled title="In use or last type"/g) ?? []).length, 3);
});

test('removing a type resets a sidebar filter set to it, shows the list again and redraws; a refused removal does nothing', () => {
  const cases = [
    { kind: 'node', id: 'place', filters: { typeFilter: 'place', linkTypeFilter: 'saw' }, after: { typeFilter: 'all', linkTypeFilter: 'saw' } },
    { kind: 'node', id: 'place', filters: { typeFilter: 'person', linkTypeFilter: 'all' }, after: { typeFilter: 'person', linkTypeFilter: 'all' } },
    { kind: 'edge', id: 'heard', filters: { typeFilter: 'place', linkTypeFilter: 'heard' }, after: { typeFilter: 'place', linkTypeFilter: 'all' } },
    { kind: 'node', id: 'person', filters: { typeFilter: 'person', linkTypeFilter: 'all' }, after: { typeFilter: 'person', linkTypeFilter: 'all' }, refused: true },
  ];
  for (const { kind, id, filters, after, refused = false } of cases) {
    const graph = validGraph();
    graph.nodeTypes.push({ id: 'place', label: 'Place', color: '#7dc3ba', shape: 'circle' });
    graph.edgeTypes.push({ id: 'heard', label: 'Heard', color: '#7dc3ba', directed: false });
    const before = copy(graph);
    const calls = [];
    const state = { graph, ...filters };
    const editor = {
      view: { state },
      forms: { openEditorContent: ({ title }) => calls.push(title) },
      markChanged: () => calls.push('markChanged'),
      renderAll: (full = true) => calls.push(`renderAll ${full}`),
    };
    deleteType(editor, kind, id);
    const what = `${kind} ${id}`;
    assert.deepEqual({ typeFilter: state.typeFilter, linkTypeFilter: state.linkTypeFilter }, after, what);
    if (refused) {
      assert.deepEqual([graph, calls], [before, []], what);
      continue;
    }
    assert.equal(typesOf(graph, kind).some((type) => type.id === id), false, what);
    assert.deepEqual(calls, ['markChanged', 'Graph types', 'renderAll true'], what);
  }
});

test('the visual editor refuses an unfinished choice and keeps only the newest image import', () => {
  const image = (width) => ({ kind: 'image', dataUrl: 'data:image/png;base64,AAAA', width, height: 10 });
  const choice = createVisualChoice({ visual: undefined, inherit: true });
  assert.equal(choice.inheriting, true);
  assert.equal(choice.value('icon'), undefined, 'a node following its type has no visual of its own');
  choice.chooseKind();
  assert.deepEqual(choice.value('shape'), { kind: 'shape' });
  assert.throws(() => choice.value('icon'), { message: CHOOSE_ICON });
  assert.throws(() => choice.value('image'), { message: CHOOSE_IMAGE });
  choice.pickIcon('car');
  assert.deepEqual(choice.value('icon'), { kind: 'icon', name: 'car' });

  const older = choice.startImage();
  const newer = choice.startImage();
  assert.throws(() => choice.value('image'), { message: WAIT_FOR_IMAGE });
  assert.equal(choice.display('image').caption, 'Resizing image…');
  assert.equal(choice.finishImage(newer, image(20)), true);
  assert.equal(choice.finishImage(older, image(99)), false, 'an older import that ends later changes nothing');
  assert.deepEqual(choice.value('image'), image(20));
  assert.equal(choice.display('image').caption, '20 × 10');

  const late = choice.startImage();
  choice.followType();
  assert.equal(choice.finishImage(late, image(5)), false, 'following the type drops a pending import');
  assert.equal(choice.value('image'), undefined);
  assert.deepEqual(choice.display('shape', { kind: 'icon', name: 'user' }), { kind: 'icon', visual: { kind: 'icon', name: 'user' }, caption: 'user' });
  assert.deepEqual(choice.display('icon', undefined), { kind: 'shape', visual: { kind: 'shape' }, caption: 'Shape' });
});

test('markup in graph text stays text in fields, options and type rows', () => {
  const evil = '"><img src=x onerror=alert(1)>&';
  const html = [
    inputField('label', evil, evil, { placeholder: evil }),
    textareaField('notes', evil, `</textarea>${evil}`, evil),
    selectField('typeId', evil, [[evil, evil]], evil),
    checkboxField('x', evil, true),
  ].join('');
  assert.equal(html.includes('<img'), false);
  assert.equal(html.match(/<\/textarea>/g).length, 1, 'a note cannot close its text area');
  assert.match(selectField('s', 'S', [['a', 'A'], ['b', 'B', { disabled: true }]], 'b'), /<option disabled value="b" selected>B<\/option>/);

  const graph = validGraph();
  graph.nodeTypes[0].label = evil;
  graph.edgeTypes[0].color = evil;
  assert.equal(typesAdminHtml(graph).includes('<img'), false);
  assert.deepEqual([iconCountText(0), iconCountText(1), iconCountText(2122)], ['No icons match. Try another name.', '1 icons', '2122 icons']);
});

test('the icon grid draws the rows in view and one beyond each edge, whatever the number of icons', () => {
  const cases = [
    [{ count: 2122, width: 684, height: 420, scrollTop: 0 }, { columns: 6, start: 0, end: 48, top: 0, totalHeight: 354 * 68 }],
    [{ count: 2122, width: 684, height: 420, scrollTop: 680 }, { columns: 6, start: 54, end: 108, top: 9 * 68, totalHeight: 354 * 68 }],
    [{ count: 2122, width: 684, height: 420, scrollTop: 354 * 68 - 420 }, { columns: 6, start: 2076, end: 2122, top: 346 * 68, totalHeight: 354 * 68 }],
    [{ count: 5, width: 684, height: 420, scrollTop: 0 }, { columns: 6, start: 0, end: 5, top: 0, totalHeight: 68 }],
    [{ count: 0, width: 684, height: 420, scrollTop: 0 }, { columns: 6, start: 0, end: 0, top: 0, totalHeight: 0 }],
    [{ count: 3, width: 0, height: 0, scrollTop: 0 }, { columns: 1, start: 0, end: 1, top: 0, totalHeight: 204 }],
  ];
  for (const [view, expected] of cases) assert.deepEqual(gridWindow(view), expected, JSON.stringify(view));
});
