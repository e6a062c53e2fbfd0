import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assertValidGraph, validateGraph } from '../../frontend/model/validate.js';
import { newGraph } from '../../frontend/model/graph.js';
import { validGraph } from './graph-fixture.js';

function changed(edit) {
  const document = validGraph();
  edit(document);
  return document;
}

test('valid documents give no message', () => {
  assert.deepEqual(validateGraph(validGraph()), []);
  assert.deepEqual(validateGraph(newGraph()), []);
});

test('the schema version and structure steps stop the run', () => {
  const cases = [
    ['a string', 'graph', ['Unsupported or missing graph schema version.']],
    ['null', null, ['Unsupported or missing graph schema version.']],
    ['an array', [], ['Unsupported or missing graph schema version.']],
    ['version as text', changed((d) => { d.schemaVersion = '1'; }), ['Unsupported or missing graph schema version.']],
    ['version 2', changed((d) => { d.schemaVersion = 2; d.nodes = 'x'; }), ['Unsupported or missing graph schema version.']],
    ['no graph', changed((d) => { delete d.graph; }), ['Graph needs an ID and title.']],
    ['numeric graph id', changed((d) => { d.graph.id = 7; }), ['Graph needs an ID and title.']],
    ['blank title', changed((d) => { d.graph.title = ' \n'; }), ['Graph needs an ID and title.']],
    // nodes not a list: nothing about identifiers, types or attachments follows
    ['nodes not a list', changed((d) => { d.nodes = {}; d.edges[0].typeId = 'nope'; d.attachments[0].id = ''; }), ['nodes must be a list.']],
    ['graph and two lists', changed((d) => { d.graph = null; d.edgeTypes = 'saw'; delete d.attachments; }),
      ['Graph needs an ID and title.', 'edgeTypes must be a list.', 'attachments must be a list.']],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('a blank graph id passes', () => {
  assert.deepEqual(validateGraph(changed((d) => { d.graph.id = ''; })), []);
});

test('identifier messages repeat per offending item and stop the run', () => {
  const cases = [
    ['two duplicates and a missing id', changed((d) => {
      d.nodes.push({ ...d.nodes[0] }, { ...d.nodes[1], id: undefined });
      d.edges[0].typeId = 'nope';
    }), ['Nodes has a missing or duplicate ID.', 'Nodes has a missing or duplicate ID.']],
    ['collections in order', changed((d) => {
      d.attachments[0].id = '  ';
      d.nodeTypes.push(null);
      d.edges.push({ id: 5 });
      d.edgeTypes.push({ id: 'saw' });
    }), ['Node types has a missing or duplicate ID.', 'Edge types has a missing or duplicate ID.',
      'Edges has a missing or duplicate ID.', 'Attachments has a missing or duplicate ID.']],
    // ids are compared exactly, and collections are separate
    ['case and other collections differ', changed((d) => {
      d.nodes[1].id = 'N1';
      d.edges[0].id = 'n1';
      d.edges[0].targetId = 'N1';
      d.navigation.steps[2].id = 'n1';
      d.layout.positions2d[1].id = 'N1';
    }), []],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('reveal positions and the timeline', () => {
  const cases = [
    ['reveal out of range', changed((d) => { d.nodes[0].revealAt = 101; d.edges[0].revealAt = '5'; }),
      ['Invalid reveal position: n1.', 'Invalid reveal position: e1.']],
    ['reveal null', changed((d) => { d.nodes[1].revealAt = null; }), ['Invalid reveal position: n2.']],
    ['timeline a list, after the reveal message', changed((d) => { d.timeline = []; d.nodes[0].revealAt = -1; }),
      ['Invalid reveal position: n1.', 'Invalid reveal timeline.']],
    ['duration and markers', changed((d) => { d.timeline = { duration: 0.5, markers: {} }; }),
      ['Timeline duration must be between 1 and 3600 seconds.', 'Invalid timeline markers.']],
    ['duration 3600 and an empty marker list', changed((d) => { d.timeline = { duration: 3600, markers: [] }; }), []],
    ['two bad markers, one message', changed((d) => { d.timeline.markers.push(null, { label: 'x', at: 101 }); }), ['Invalid timeline markers.']],
    ['blank marker label', changed((d) => { d.timeline.markers[0].label = '\t'; }), ['Invalid timeline markers.']],
    ['81 code points', changed((d) => { d.timeline.markers[0].label = 'a'.repeat(81); }), ['Invalid timeline markers.']],
    // 80 astral characters are 160 UTF-16 units; the stored format counts code points
    ['80 astral code points', changed((d) => { d.timeline.markers[0].label = '😀'.repeat(80); }), []],
    ['81 astral code points', changed((d) => { d.timeline.markers[0].label = '😀'.repeat(81); }), ['Invalid timeline markers.']],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('ordered navigation', () => {
  const step = 'Invalid ordered navigation step or missing target.';
  const cases = [
    ['steps missing', changed((d) => { d.navigation = {}; }), ['Ordered navigation needs a list of steps.']],
    ['navigation a list', changed((d) => { d.navigation = []; }), ['Ordered navigation needs a list of steps.']],
    ['one message per bad step', changed((d) => {
      d.navigation.steps = [
        { kind: 'edge', id: 'n1' }, // a node id under kind edge
        { kind: 'node', id: 'n2', attachmentId: 'a1' }, // n2 does not list a1
        { kind: 'graph', id: 'n1' },
        { kind: 'graph', autoAdvance: 'yes' },
        { kind: 'node', id: 'n1', autoAdvance: false },
        'graph',
        { kind: 'graph' },
      ];
    }), [step, step, step, step, step, step]],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('saved layout', () => {
  const cases = [
    ['mode 4d', changed((d) => { d.layout.mode = '4d'; d.layout.positions2d = 'x'; }), ['Invalid saved layout view mode.']],
    ['layout null', changed((d) => { d.layout = null; }), ['Invalid saved layout view mode.']],
    ['missing list', changed((d) => { delete d.layout.positions3d; }), ['Invalid saved layout coordinates: positions3d.']],
    ['repeated node, missing z', changed((d) => {
      d.layout.positions2d.push({ id: 'n1', x: 5, y: 5 });
      d.layout.positions3d[0] = { id: 'n1', x: 0, y: 0 };
    }), ['Invalid saved layout coordinates: positions2d.', 'Invalid saved layout coordinates: positions3d.']],
    ['unknown node and text coordinate', changed((d) => {
      d.layout.positions2d[0].id = 'e1';
      d.layout.positions3d[0].x = '0';
    }), ['Invalid saved layout coordinates: positions2d.', 'Invalid saved layout coordinates: positions3d.']],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('types', () => {
  const cases = [
    ['no edge types', changed((d) => { d.edgeTypes = []; d.edges = []; d.navigation.steps.pop(); }), ['At least one node type and one edge type are required.']],
    ['bad node types', changed((d) => {
      d.nodeTypes.push(
        { id: 't1', label: 'x', color: '#12345', shape: 'circle' },
        { id: 't2', label: 'x', color: '#123456', shape: 'hexagon' },
        { id: 't3', label: 'x', color: '#123456', shape: 'circle', size: 37 },
        { id: 't4', label: 'x', color: '#123456', shape: 'circle', size: 8.5 },
        { id: 't5', label: 'x', color: '#123456', shape: 'circle', visual: { kind: 'icon', name: 'not-an-icon' } },
        { id: 't6', label: 7, color: '#123456', shape: 'circle' },
        { id: 't7', label: '', color: '#abcdef', shape: 'square', size: 36, visual: { kind: 'shape' } },
      );
    }), ['t1', 't2', 't3', 't4', 't5', 't6'].map((id) => `Invalid node type: ${id}.`)],
    ['bad edge types', changed((d) => {
      d.edgeTypes.push({ id: 'x1', label: 'x', color: '#123456', directed: 'yes' }, { id: 'x2', label: null, color: '#123456', directed: false });
    }), ['Invalid edge type: x1.', 'Invalid edge type: x2.']],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('nodes: the three checks each report', () => {
  const cases = [
    ['an edge type as node type', changed((d) => { d.nodes[0].typeId = 'saw'; }), ['Invalid node: n1.']],
    ['blank label', changed((d) => { d.nodes[0].label = ' '; }), ['Invalid node: n1.']],
    ['notes missing', changed((d) => { delete d.nodes[0].notes; }), ['Invalid node: n1.']],
    // properties invalid: no details message, but appearance and attachments still tested
    ['properties an array, bad appearance, missing attachment', changed((d) => {
      d.nodes[0].properties = ['x'];
      d.nodes[0].appearance = { size: 40 };
      d.nodes[0].attachmentIds = ['zz'];
      delete d.navigation;
    }), ['Invalid node: n1.', 'Invalid appearance on node: n1.', 'Node n1 refers to a missing attachment.']],
    ['blank property name', changed((d) => { d.nodes[0].properties = { ' ': 'x' }; }), ['Invalid details on node: n1.']],
    ['property value not text', changed((d) => { d.nodes[0].properties = { age: 40 }; }), ['Invalid details on node: n1.']],
    ['appearance with another key', changed((d) => { d.nodes[1].appearance.label = 'x'; }), ['Invalid appearance on node: n2.']],
    ['appearance a list', changed((d) => { d.nodes[1].appearance = []; }), ['Invalid appearance on node: n2.']],
    ['appearance colour', changed((d) => { d.nodes[1].appearance.color = 'red'; }), ['Invalid appearance on node: n2.']],
    ['appearance visual with extra key', changed((d) => { d.nodes[1].appearance.visual = { kind: 'shape', name: 'x' }; }),
      ['Invalid appearance on node: n2.']],
    ['attachment list missing', changed((d) => { delete d.nodes[1].attachmentIds; }), ['Node n2 refers to a missing attachment.']],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('edges', () => {
  const cases = [
    ['a node type as edge type', changed((d) => { d.edges[0].typeId = 'person'; }), ['Invalid edge: e1.']],
    ['an edge as endpoint', changed((d) => { d.edges[0].targetId = 'e1'; }), ['Invalid edge: e1.']],
    ['status missing and missing attachment', changed((d) => { delete d.edges[0].status; d.edges[0].attachmentIds = ['t9']; }),
      ['Invalid edge: e1.', 'Edge e1 refers to a missing attachment.']],
    ['a loop is allowed', changed((d) => { d.edges[0].targetId = 'n1'; }), []],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('attachments', () => {
  const attachment = (id, extra) => ({ id, path: `assets/${id}.bin`, name: id, mime: 'application/octet-stream', source: '', ...extra });
  const cases = [
    ['paths', changed((d) => {
      d.attachments.push(
        attachment('p1', { path: 'assets/' }),
        attachment('p2', { path: 'assets/../x' }),
        attachment('p3', { path: 'assets//x' }),
        attachment('p4', { path: 'Assets/x' }),
        attachment('p5', { path: 'assets/a b' }),
        attachment('p6', { path: 'assets/photo.png' }), // same as a1
        attachment('p7', { path: 'assets/Photo.png' }), // differs in case only: the page lets it pass
        attachment('p8', { path: 'assets/.notes/x.' }),
      );
    }), ['p1', 'p2', 'p3', 'p4', 'p5', 'p6'].map((id) => `Invalid attachment: ${id}.`)],
    ['fields', changed((d) => {
      d.attachments.push(
        attachment('f1', { source: undefined }),
        attachment('f2', { caption: 3 }),
        attachment('f3', { caption: 'old' }),
        attachment('f4', { description: null }),
        attachment('f5', { name: 1, description: 2 }),
      );
    }), ['Invalid attachment: f1.', 'Invalid attachment: f2.', 'Invalid attachment description: f4.',
      'Invalid attachment: f5.', 'Invalid attachment description: f5.']],
    ['transcripts', changed((d) => {
      d.attachments.push(
        attachment('v1', { mime: 'video/mp4', transcriptId: 't1' }),
        attachment('v2', { mime: 'audio/mpeg', transcriptId: 'nothing' }),
        attachment('v3', { mime: 'audio/mpeg', transcriptId: 'v3' }),
        attachment('v4', { mime: 'audio/mpeg', transcriptId: 'j1' }),
        attachment('j1', { mime: 'application/json; charset=utf-8' }),
        attachment('v5', { mime: 'audio/mpeg', transcriptId: 'j2' }),
        attachment('j2', { mime: 'application/json', transcriptId: null }),
        attachment('v6', { mime: 'audio/ogg', transcriptId: 'j3' }), // a later target is fine
        attachment('j3', { mime: 'application/json' }),
      );
    }), ['v1', 'v2', 'v3', 'v4', 'v5', 'j2'].map((id) => `Invalid transcript reference: ${id}.`)],
  ];
  for (const [name, value, expected] of cases) assert.deepEqual(validateGraph(value), expected, name);
});

test('messages come in step order and never throw on odd values', () => {
  const document = changed((d) => {
    d.attachments[0].path = 'assets/../x';
    d.nodes[0].typeId = 'nope';
    d.edgeTypes[0].color = 'red';
    d.layout.mode = 'flat';
    d.navigation.steps.push({ kind: 'node', id: 'zz' });
    d.timeline.duration = 0;
  });
  assert.deepEqual(validateGraph(document), [
    'Timeline duration must be between 1 and 3600 seconds.',
    'Invalid ordered navigation step or missing target.',
    'Invalid saved layout view mode.',
    'Invalid edge type: saw.',
    'Invalid node: n1.',
    'Invalid attachment: a1.',
  ]);
  assert.throws(() => assertValidGraph(document), {
    message: 'Timeline duration must be between 1 and 3600 seconds. Invalid ordered navigation step or missing target.'
      + ' Invalid saved layout view mode. Invalid edge type: saw.',
  });
  for (const value of [undefined, 0, true, { schemaVersion: 1, graph: { id: 'g', title: 't' }, nodeTypes: [1, 'x', [], null] }]) {
    assert.doesNotThrow(() => validateGraph(value));
  }
});
