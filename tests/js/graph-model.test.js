import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newId } from '../../frontend/model/ids.js';
import { effectiveAppearance, migrateCaptions, newGraph, touchUpdatedAt } from '../../frontend/model/graph.js';
import { effectiveRevealAt, revealStops } from '../../frontend/model/reveal.js';
import { isValidNavigationStep, skipAutoAdvance } from '../../frontend/model/navigation.js';
import { validGraph } from './graph-fixture.js';

const ISO_MS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

test('newId is the prefix and a lower-case version-4 UUID', () => {
  assert.match(newId('node'), /^node-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.match(newId(), /^id-.{36}$/);
  assert.notEqual(newId('edge'), newId('edge'));
});

test('newGraph is the two-type template with fresh id and times', () => {
  const graph = newGraph();
  assert.equal(graph.graph.title, 'Untitled graph');
  assert.equal(newGraph('Harbour').graph.title, 'Harbour');
  assert.match(graph.graph.id, /^graph-.{36}$/);
  assert.match(graph.graph.createdAt, ISO_MS);
  assert.equal(graph.graph.updatedAt, graph.graph.createdAt);
  assert.deepEqual(graph.nodeTypes.map((t) => [t.id, t.shape]), [['person', 'circle'], ['event', 'diamond']]);
  assert.deepEqual(graph.edgeTypes.map((t) => [t.id, t.label, t.directed]), [['perpetrator', 'perpetrator in', true], ['victim', 'victim in', true]]);
  assert.deepEqual([graph.nodes, graph.edges, graph.attachments], [[], [], []]);
  for (const key of ['layout', 'timeline', 'navigation']) assert.equal(key in graph, false);
  graph.graph.updatedAt = '';
  touchUpdatedAt(graph);
  assert.match(graph.graph.updatedAt, ISO_MS);
});

test('effectiveAppearance takes each member from the node, then the type', () => {
  const type = { color: '#111111', shape: 'circle', size: 20, visual: { kind: 'icon', name: 'user' } };
  const cases = [
    ['type only', {}, { size: 20, shape: 'circle', color: '#111111', visual: { kind: 'icon', name: 'user' } }],
    ['shape visual beats the type icon', { appearance: { visual: { kind: 'shape' }, shape: 'square' } },
      { size: 20, shape: 'square', color: '#111111', visual: { kind: 'shape' } }],
    ['own size and colour', { appearance: { size: 8, color: '#222222' } },
      { size: 8, shape: 'circle', color: '#222222', visual: { kind: 'icon', name: 'user' } }],
  ];
  for (const [name, node, expected] of cases) assert.deepEqual(effectiveAppearance(node, type), expected, name);
  const plain = effectiveAppearance({}, { color: '#333333', shape: 'diamond' });
  assert.deepEqual(plain, { size: 15, shape: 'diamond', color: '#333333' });
  assert.equal('visual' in plain, false);
});

test('migrateCaptions folds captions into descriptions', () => {
  const cases = [
    [{ description: 'Pier', caption: 'Night' }, 'Pier\n\nNight'],
    [{ caption: '  Night ' }, '  Night '],
    [{ description: 'Pier ', caption: ' Pier' }, 'Pier '],
    [{ description: 'Pier', caption: '' }, 'Pier'],
    [{ caption: ' ' }, undefined],
    [{ description: 5, caption: 'x' }, 'x'],
  ];
  for (const [attachment, description] of cases) {
    const document = { attachments: [{ id: 'a', ...attachment }] };
    assert.equal(migrateCaptions(document), true);
    assert.equal('caption' in document.attachments[0], false);
    if (description === undefined) assert.equal('description' in document.attachments[0], false);
    else assert.equal(document.attachments[0].description, description);
  }
  const untouched = validGraph();
  assert.equal(migrateCaptions(untouched), false);
  assert.deepEqual(untouched, validGraph());
});

test('reveal positions and stops', () => {
  const document = validGraph();
  assert.equal(effectiveRevealAt(document, document.nodes[0]), 10);
  assert.equal(effectiveRevealAt(document, document.nodes[1]), 0);
  // an edge waits for both of its end nodes
  assert.equal(effectiveRevealAt(document, document.edges[0]), 10);
  document.edges[0].revealAt = 50;
  assert.equal(effectiveRevealAt(document, document.edges[0]), 50);
  assert.equal(effectiveRevealAt(document, undefined), 0);
  assert.equal(effectiveRevealAt(document, { id: 'e', sourceId: 'gone', targetId: 'n1' }), 10);
  assert.deepEqual(revealStops(document), [0, 10, 40, 50, 100]);
  delete document.timeline;
  assert.deepEqual(revealStops(document), [0, 10, 50, 100]);
});

test('isValidNavigationStep', () => {
  const document = validGraph();
  const cases = [
    [{ kind: 'graph' }, true],
    [{ kind: 'graph', autoAdvance: false }, true],
    [{ kind: 'graph', autoAdvance: 1 }, false],
    [{ kind: 'graph', attachmentId: 'a1' }, false],
    [{ kind: 'node', id: 'n1' }, true],
    [{ kind: 'node', id: 'n1', attachmentId: 'a1' }, true],
    [{ kind: 'edge', id: 'e1', attachmentId: 'a1' }, true],
    [{ kind: 'edge', id: 'e1', attachmentId: 'a2' }, false],
    [{ kind: 'node', id: 'e1' }, false],
    [{ kind: 'node' }, false],
    [{ kind: 'node', id: 'n1', autoAdvance: true }, false],
    [{ kind: 'item', id: 'n1' }, false],
    [['graph'], false],
  ];
  for (const [step, expected] of cases) assert.equal(isValidNavigationStep(document, step), expected, JSON.stringify(step));
  // listed on the node but not an attachment of the document
  document.nodes[0].attachmentIds.push('gone');
  assert.equal(isValidNavigationStep(document, { kind: 'node', id: 'n1', attachmentId: 'gone' }), false);
});

test('skipAutoAdvance passes over camera-only graph steps', () => {
  const auto = { kind: 'graph', autoAdvance: true };
  const steps = [auto, { kind: 'node', id: 'n1' }, auto, auto, { kind: 'graph' }, auto];
  const cases = [
    [0, 1, 1], [2, 1, 4], [3, -1, 1], [1, 1, 1], [5, 1, 5], [0, -1, 0], [2, -1, 1],
  ];
  for (const [index, direction, expected] of cases) {
    assert.equal(skipAutoAdvance(steps, index, direction), expected, `${index} ${direction}`);
  }
});
