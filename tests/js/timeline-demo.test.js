import { test } from 'node:test';
import assert from 'node:assert/strict';
import { validateGraph } from '../../frontend/model/validate.js';
import { effectiveRevealAt, revealStops } from '../../frontend/model/reveal.js';
import { makeTimelineDemo } from '../../frontend/timeline/timeline-demo.js';

const NODE_TABLE = [
  ['subject', 'Subject', 'person', 0, -220, 0],
  ['state', 'Arizona', 'place', 20, 80, -150],
  ['crime', 'Fictional incident', 'event', 50, 80, 30],
  ['victim1', 'Victim 1', 'person', 75, -30, 220],
  ['victim2', 'Victim 2', 'person', 90, 250, 220],
];

const EDGE_TABLE = [
  ['travel', 'subject', 'state', 'travel', 30],
  ['incident', 'subject', 'crime', 'perpetrator', 50],
  ['victim1-link', 'victim1', 'crime', 'victim', 75],
  ['victim2-link', 'victim2', 'crime', 'victim', 90],
];

test('the timeline demo is a valid new graph with its own place and travel types', () => {
  const demo = makeTimelineDemo();
  assert.deepEqual(validateGraph(demo), []);
  assert.equal(demo.graph.title, 'Reveal timeline · fictional demo');
  assert.equal(demo.graph.description, 'A fictional sequence for exploring reveals. Edit any node or link to change when it appears.');
  assert.match(demo.graph.id, /^graph-.{36}$/);
  assert.notEqual(makeTimelineDemo().graph.id, demo.graph.id);
  assert.deepEqual(demo.nodeTypes.map((type) => type.id), ['person', 'event', 'place']);
  assert.deepEqual(demo.nodeTypes[2], { id: 'place', label: 'Place', color: '#91bc9c', shape: 'square' });
  assert.deepEqual(demo.edgeTypes.map((type) => type.id), ['perpetrator', 'victim', 'travel']);
  assert.deepEqual(demo.edgeTypes[2], { id: 'travel', label: 'travels to', color: '#91bc9c', directed: true });
  assert.deepEqual(demo.attachments, []);
  assert.equal('navigation' in demo, false);
});

test('the timeline demo holds the table of nodes, links, positions and markers', () => {
  const demo = makeTimelineDemo();
  assert.deepEqual(demo.nodes, NODE_TABLE.map(([id, label, typeId, revealAt]) => ({
    id, typeId, label, notes: 'Fictional demonstration only.', properties: {}, attachmentIds: [], revealAt,
  })));
  assert.deepEqual(demo.edges, EDGE_TABLE.map(([id, sourceId, targetId, typeId, revealAt]) => ({
    id, sourceId, targetId, typeId, revealAt, status: 'illustrative', notes: '', attachmentIds: [],
  })));
  assert.deepEqual(demo.layout, {
    mode: '2d',
    positions2d: NODE_TABLE.map(([id, , , , x, y]) => ({ id, x, y })),
    positions3d: NODE_TABLE.map(([id, , , , x, y]) => ({ id, x, y: y === 0 ? 0 : -y, z: 0 })),
  });
  assert.equal(Object.is(demo.layout.positions3d[0].y, 0), true, 'no minus zero');
  assert.deepEqual(demo.timeline, {
    duration: 20,
    markers: [{ label: 'Arrival', at: 20 }, { label: 'Incident', at: 50 }, { label: 'Victims', at: 75 }],
  });
  assert.deepEqual(revealStops(demo), [0, 20, 30, 50, 75, 90, 100]);
  assert.equal(effectiveRevealAt(demo, demo.edges[0]), 30);
});
