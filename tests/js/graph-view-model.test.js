import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phyllotaxisPoint, seedSimNodes } from '../../frontend/graph-view/seeding.js';
import { collideRadiusForSize, forceSimulation2D, simulationLinks } from '../../frontend/graph-view/simulation.js';
import { layoutOf, pinPositions, rememberPositions } from '../../frontend/graph-view/layout-capture.js';
import * as visibility from '../../frontend/graph-view/visibility.js';

const node = (id, extra = {}) => ({ id, typeId: 'person', label: id, notes: '', properties: {}, attachmentIds: [], ...extra });
const edge = (id, sourceId, targetId, extra = {}) => ({ id, sourceId, targetId, typeId: 'saw', status: 'reported', notes: '', attachmentIds: [], ...extra });

// Runs a simulation to rest without any timer.
function settle(simulation) {
  simulation.stop();
  while (simulation.alpha() >= simulation.alphaMin()) simulation.tick();
}

test('phyllotaxis seeds spread along a sunflower spiral', () => {
  const first = phyllotaxisPoint(0);
  assert.ok(Math.abs(first.x - 18 * Math.sqrt(0.5)) < 1e-12 && first.y === 0);
  const fifth = phyllotaxisPoint(4);
  const angle = 4 * Math.PI * (3 - Math.sqrt(5));
  assert.ok(Math.abs(fifth.x - Math.cos(angle) * 18 * Math.sqrt(4.5)) < 1e-9);
  assert.ok(Math.abs(fifth.y - Math.sin(angle) * 18 * Math.sqrt(4.5)) < 1e-9);
});

test('seedSimNodes pins remembered nodes and seeds the others at the spiral point of their index', () => {
  const nodes = [node('a'), node('b'), node('c')];
  const seeded = seedSimNodes(nodes, new Map([['a', { x: 5, y: -7 }], ['gone', { x: 1, y: 1 }]]));
  assert.deepEqual(seeded.map((simNode) => simNode.id), ['a', 'b', 'c']);
  assert.deepEqual([seeded[0].x, seeded[0].y, seeded[0].fx, seeded[0].fy], [5, -7, 5, -7]);
  for (const index of [1, 2]) {
    assert.deepEqual({ x: seeded[index].x, y: seeded[index].y }, phyllotaxisPoint(index));
    assert.equal('fx' in seeded[index], false);
  }
  // Copies: the document's nodes gain no simulation fields.
  assert.equal(seeded[0].label, 'a');
  assert.notEqual(seeded[0], nodes[0]);
  assert.deepEqual(Object.keys(nodes[0]).sort(), ['attachmentIds', 'id', 'label', 'notes', 'properties', 'typeId']);
});

test('the force model has the four forces with their constants and d3 defaults otherwise', () => {
  const nodes = seedSimNodes([node('a'), node('b')], new Map());
  const simulation = forceSimulation2D(nodes, [edge('e', 'a', 'b')], 61);
  simulation.stop();
  const link = simulation.force('link');
  assert.equal(link.distance()(), 120);
  assert.equal(link.strength()(), 0.45);
  assert.equal(link.links()[0].source, nodes[0]);
  assert.equal(simulation.force('charge').strength()(), -450);
  assert.equal(simulation.force('collide').radius()(), 61);
  const center = simulation.force('center');
  assert.deepEqual([center.x(), center.y(), center.strength()], [0, 0, 0.05]);
  assert.equal(simulation.alpha(), 1);
  assert.equal(simulation.alphaMin(), 0.001);
  assert.ok(Math.abs(simulation.alphaDecay() - (1 - 0.001 ** (1 / 300))) < 1e-12);
  assert.equal(simulation.velocityDecay(), 0.4);
  // A drawn node keeps at least 59 units around it, its size plus 44 beyond that.
  assert.deepEqual([8, 15, 16, 40].map(collideRadiusForSize), [59, 59, 60, 84]);
});

test('a graph whose every node has a saved position stays exactly there', () => {
  const saved = new Map([['a', { x: 10, y: 20 }], ['b', { x: -300, y: 4.5 }], ['c', { x: 0, y: 0 }]]);
  const nodes = seedSimNodes([node('a'), node('b'), node('c')], saved);
  settle(forceSimulation2D(nodes, [edge('e1', 'a', 'b'), edge('e2', 'b', 'c')], 59));
  for (const simNode of nodes) assert.deepEqual({ x: simNode.x, y: simNode.y }, saved.get(simNode.id));
});

test('a node added to a saved layout starts at its spiral point and settles while the others stay', () => {
  const saved = new Map([['a', { x: 0, y: 0 }], ['b', { x: 200, y: 0 }]]);
  const nodes = seedSimNodes([node('a'), node('b'), node('new')], saved);
  assert.deepEqual({ x: nodes[2].x, y: nodes[2].y }, phyllotaxisPoint(2));
  const start = { x: nodes[2].x, y: nodes[2].y };
  settle(forceSimulation2D(nodes, [edge('e1', 'a', 'new')], () => 59));
  assert.deepEqual([nodes[0].x, nodes[0].y, nodes[1].x, nodes[1].y], [0, 0, 200, 0]);
  assert.notDeepEqual({ x: nodes[2].x, y: nodes[2].y }, start);
  // Kept apart by the collide radius, held near its neighbour by the link.
  const distance = Math.hypot(nodes[2].x, nodes[2].y);
  assert.ok(distance > 59 && distance < 400, `distance ${distance}`);
});

test('an edge whose end is not a node gives no simulation link instead of an error', () => {
  const nodes = seedSimNodes([node('a'), node('b')], new Map());
  const edges = [edge('e1', 'a', 'b'), edge('e2', 'a', 'missing')];
  assert.deepEqual(simulationLinks(nodes, edges), [{ id: 'e1', source: 'a', target: 'b' }]);
  assert.doesNotThrow(() => forceSimulation2D(nodes, edges, 59).stop());
});

function viewOf(graph, fields = {}) {
  return {
    graph, timelineActive: false, timelinePosition: 0, timelinePlaying: false, presentationMode: false,
    typeFilter: 'all', linkTypeFilter: 'all', search: '', ...fields,
  };
}

const filterGraph = {
  nodes: [
    node('ada', { label: 'Ada Lovelace', notes: 'Saw the FIRE', properties: { role: 'Witness', badge: '12' } }),
    node('pier', { typeId: 'place', label: 'Pier 4', revealAt: 40 }),
    node('fire', { typeId: 'event', label: 'Harbour fire', revealAt: 20 }),
  ],
  edges: [
    edge('e1', 'ada', 'fire', { revealAt: 10 }),
    edge('e2', 'ada', 'pier', { typeId: 'near' }),
    edge('e3', 'pier', 'fire', { typeId: 'near', revealAt: 70 }),
  ],
};

test('matchesEntityFilters tests the type and the search over label, notes and property values', () => {
  const [ada, pier, fire] = filterGraph.nodes;
  const cases = [
    [{}, [true, true, true]],
    [{ typeFilter: 'person' }, [true, false, false]],
    [{ search: 'fire' }, [true, false, true]],
    [{ search: 'witness' }, [true, false, false]],
    [{ search: '12' }, [true, false, false]],
    [{ search: 'pier 4' }, [false, true, false]],
    // Label, notes and values are joined by single spaces before the search.
    [{ search: 'lovelace saw' }, [true, false, false]],
    [{ search: 'witness 12' }, [true, false, false]],
    [{ typeFilter: 'event', search: 'fire' }, [false, false, true]],
    [{ typeFilter: 'nobody' }, [false, false, false]],
  ];
  for (const [fields, expected] of cases) {
    const view = viewOf(filterGraph, fields);
    assert.deepEqual([ada, pier, fire].map((item) => visibility.matchesEntityFilters(view, item)), expected, JSON.stringify(fields));
  }
});

test('matchesLinkFilters needs the link type and both ends among the matching nodes', () => {
  const [e1, e2, e3] = filterGraph.edges;
  const cases = [
    [{}, [true, true, true]],
    [{ linkTypeFilter: 'near' }, [false, true, true]],
    [{ typeFilter: 'person' }, [false, false, false]],
    [{ search: 'fire' }, [true, false, false]],
    [{ linkTypeFilter: 'saw', typeFilter: 'place' }, [false, false, false]],
  ];
  for (const [fields, expected] of cases) {
    const view = viewOf(filterGraph, fields);
    const matched = visibility.matchedNodeIds(view);
    assert.deepEqual([e1, e2, e3].map((item) => visibility.matchesLinkFilters(view, item, matched)), expected, JSON.stringify(fields));
  }
});

test('reveal: with the timeline active an item shows once its effective reveal position is reached', () => {
  const [ada, pier, fire] = filterGraph.nodes;
  const [e1, e2, e3] = filterGraph.edges;
  const items = [ada, pier, fire, e1, e2, e3];
  const revealedAt = (fields) => items.map((item) => visibility.itemRevealed(viewOf(filterGraph, fields), item));
  assert.deepEqual(revealedAt({ timelinePosition: 0 }), [true, true, true, true, true, true]);
  // An edge waits for both of its ends: e1 (own 10) waits for fire (20), e2 for pier (40).
  assert.deepEqual(revealedAt({ timelineActive: true, timelinePosition: 0 }), [true, false, false, false, false, false]);
  assert.deepEqual(revealedAt({ timelineActive: true, timelinePosition: 20 }), [true, false, true, true, false, false]);
  assert.deepEqual(revealedAt({ timelineActive: true, timelinePosition: 69.9 }), [true, true, true, true, true, false]);
  assert.deepEqual(revealedAt({ timelineActive: true, timelinePosition: 100 }), [true, true, true, true, true, true]);
});

test('future items show only when the box is ticked, outside presentation mode and while not playing', () => {
  const cases = [
    [{}, true, true],
    [{}, false, false],
    [{}, undefined, false],
    [{ presentationMode: true }, true, false],
    [{ timelinePlaying: true }, true, false],
  ];
  for (const [fields, ticked, expected] of cases) {
    assert.equal(visibility.showFutureItems(viewOf(filterGraph, fields), ticked), expected, JSON.stringify([fields, ticked]));
  }
});

test('opacity levels: matching items are opaque, others fade, unrevealed ones fade most', () => {
  assert.deepEqual(
    [[true, true], [true, false], [false, true], [false, false]].map(([revealed, matched]) => visibility.nodeOpacity(revealed, matched)),
    ['1', '.16', '.12', '.12'],
  );
  assert.deepEqual(
    [[true, true], [true, false], [false, true], [false, false]].map(([revealed, matched]) => visibility.edgeOpacity(revealed, matched)),
    ['1', '.12', '.08', '.08'],
  );
});

test('pinPositions pins items with finite coordinates on every axis and leaves the rest alone', () => {
  const items = [
    { id: 'a', x: 1, y: 2, vx: 3, vy: 4 },
    { id: 'b', x: Number.NaN, y: 2, vx: 3 },
    { id: 'c', x: 1, y: Infinity },
    { id: 'd', x: 1, y: 2, z: 3, vz: 9 },
    { id: 'e', x: 1, y: 2 },
  ];
  pinPositions(items.slice(0, 3), ['x', 'y']);
  pinPositions(items.slice(3), ['x', 'y', 'z']);
  assert.deepEqual(items, [
    { id: 'a', x: 1, y: 2, vx: 0, vy: 0, fx: 1, fy: 2 },
    { id: 'b', x: Number.NaN, y: 2, vx: 3 },
    { id: 'c', x: 1, y: Infinity },
    { id: 'd', x: 1, y: 2, z: 3, vx: 0, vy: 0, vz: 0, fx: 1, fy: 2, fz: 3 },
    { id: 'e', x: 1, y: 2 },
  ]);
});

test('layoutOf writes remembered positions in node order, skipping unplaced nodes and ids no longer in the graph', () => {
  const graph = { nodes: [node('c'), node('a'), node('b')] };
  const positions = new Map([['a', { x: 1, y: 2 }], ['gone', { x: 9, y: 9 }], ['c', { x: 3, y: 4 }]]);
  rememberPositions([{ id: 'b', x: Number.NaN, y: 0 }], positions);
  const positions3d = new Map([['b', { x: 1, y: 2, z: 3 }], ['gone', { x: 0, y: 0, z: 0 }]]);
  assert.deepEqual(layoutOf(graph, '3d', positions, positions3d), {
    mode: '3d',
    positions2d: [{ id: 'c', x: 3, y: 4 }, { id: 'a', x: 1, y: 2 }],
    positions3d: [{ id: 'b', x: 1, y: 2, z: 3 }],
  });
  // The forgotten id stays remembered, ready should the node return.
  assert.ok(positions.has('gone'));
  rememberPositions([{ id: 'b', x: 7, y: 8 }], positions);
  assert.deepEqual(layoutOf(graph, '2d', positions, new Map()).positions2d.map((entry) => entry.id), ['c', 'a', 'b']);
  assert.deepEqual(layoutOf({ nodes: [] }, '2d', positions, positions3d), { mode: '2d', positions2d: [], positions3d: [] });
});
