import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyAutoLayout } from '../../frontend/layout/apply-layout.js';
import { INVALID_LAYOUT, autoLayout, baseSpacing, layoutSpacing } from '../../frontend/layout/auto-layout.js';
import { reduceCrossings, segmentsCross } from '../../frontend/layout/crossings.js';
import { hierarchyLevels } from '../../frontend/layout/hierarchy.js';
import { forces3D } from '../../frontend/three-d/seeding.js';

const node = (id, extra = {}) => ({ id, typeId: 'person', label: id, notes: '', properties: {}, attachmentIds: [], ...extra });
const link = (sourceId, targetId, typeId = 'directed') => ({ id: `${sourceId}-${targetId}-${typeId}`, sourceId, targetId, typeId, status: '', notes: '', attachmentIds: [] });

function graphOf(nodes, edges = []) {
  return {
    nodeTypes: [{ id: 'person', label: 'Person', color: '#80c6df', shape: 'circle' }],
    edgeTypes: [{ id: 'directed', label: 'd', color: '#000000', directed: true }, { id: 'undirected', label: 'u', color: '#000000', directed: false }],
    nodes: nodes.map((id) => (typeof id === 'string' ? node(id) : id)),
    edges,
  };
}

const close = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual} is not ${expected}`);

function assertPoints(actual, expected) {
  assert.deepEqual(actual.map((point) => point.id), expected.map((point) => point.id));
  actual.forEach((point, at) => {
    close(point.x, expected[at].x, `${point.id}.x`);
    close(point.y, expected[at].y, `${point.id}.y`);
  });
}

test('a layout or spacing outside the lists is refused; no nodes give no points', () => {
  for (const options of [{ algorithm: 'grid' }, { spacing: 'wide' }, { algorithm: 'toString' }, { spacing: '__proto__' }]) {
    assert.throws(() => autoLayout(graphOf(['a']), options), { message: INVALID_LAYOUT }, JSON.stringify(options));
  }
  assert.deepEqual(autoLayout(graphOf([]), { algorithm: 'circle' }), []);
  assert.deepEqual([layoutSpacing('compact'), layoutSpacing('normal'), layoutSpacing('spacious')], [0.8, 1, 1.5]);
});

test('the base spacing follows the largest effective node size, at least 59', () => {
  const graph = graphOf(['a', node('b', { appearance: { size: 30 } })]);
  assert.equal(baseSpacing(graph), 74);
  assert.equal(baseSpacing(graphOf(['a'])), 59);
});

test('one node sits at the origin; two in a circle sit above and below it', () => {
  for (const algorithm of ['circle', 'hierarchy']) assertPoints(autoLayout(graphOf(['a']), { algorithm }), [{ id: 'a', x: 0, y: 0 }]);
  const [forced] = autoLayout(graphOf(['a']), { algorithm: 'force' });
  assert.ok(Math.hypot(forced.x, forced.y) < 1, JSON.stringify(forced));
  assertPoints(autoLayout(graphOf(['a', 'b']), { algorithm: 'circle' }), [{ id: 'a', x: 0, y: -59 }, { id: 'b', x: 0, y: 59 }]);
  const four = autoLayout(graphOf(['a', 'b', 'c', 'd']), { algorithm: 'circle' });
  const radius = 59 / Math.sin(Math.PI / 4);
  assertPoints(four, [{ id: 'a', x: 0, y: -radius }, { id: 'b', x: radius, y: 0 }, { id: 'c', x: 0, y: radius }, { id: 'd', x: -radius, y: 0 }]);
});

test('a directed cycle shares one column; undirected links set no order', () => {
  const nodes = ['a', 'b', 'c', 'd'].map((id) => node(id));
  const graph = graphOf(nodes, [link('a', 'b'), link('b', 'c'), link('c', 'a'), link('c', 'd'), link('d', 'a', 'undirected')]);
  assert.deepEqual(hierarchyLevels(graph.nodes, graph.edges, graph.edgeTypes), [0, 0, 0, 1]);
  assert.deepEqual(hierarchyLevels(graph.nodes, [link('d', 'a', 'undirected'), link('b', 'c', 'undirected')], graph.edgeTypes), [0, 0, 0, 0]);
  // The longest path wins, links to unknown nodes and self links are ignored.
  const chain = [link('a', 'b'), link('b', 'c'), link('a', 'c'), link('c', 'c'), link('x', 'a')];
  assert.deepEqual(hierarchyLevels(nodes, chain, graph.edgeTypes), [0, 1, 2, 0]);
  // A column of three at base spacing 59: y = -118, 0 and 118, three spacings right of its predecessor.
  const fan = graphOf(['root', 'x', 'y', 'z'], [link('root', 'x'), link('root', 'y'), link('root', 'z')]);
  assertPoints(autoLayout(fan, { algorithm: 'hierarchy' }), [
    { id: 'root', x: 0, y: 0 }, { id: 'x', x: 177, y: -118 }, { id: 'y', x: 177, y: 0 }, { id: 'z', x: 177, y: 118 },
  ]);
});

test('compact and spacious scale every arrangement about the origin', () => {
  const graph = graphOf(['a', 'b', 'c'], [link('a', 'b'), link('b', 'c')]);
  for (const algorithm of ['force', 'circle', 'hierarchy']) {
    const normal = autoLayout(graph, { algorithm, reduceCrossings: true });
    for (const [spacing, factor] of [['compact', 0.8], ['spacious', 1.5]]) {
      assertPoints(autoLayout(graph, { algorithm, spacing, reduceCrossings: true }), normal.map(({ id, x, y }) => ({ id, x: x * factor, y: y * factor })));
    }
  }
});

test('segments cross only properly: touching, collinear and end-sharing ones do not', () => {
  const p = (x, y) => ({ x, y });
  const cases = [
    [[p(0, 0), p(2, 2), p(0, 2), p(2, 0)], true],
    [[p(0, 0), p(2, 2), p(1, 1), p(2, 0)], false],
    [[p(0, 0), p(2, 0), p(1, 0), p(3, 0)], false],
    [[p(0, 0), p(2, 2), p(2, 2), p(3, 0)], false],
    [[p(0, 0), p(1, 1), p(2, 0), p(3, 3)], false],
  ];
  for (const [points, crossing] of cases) assert.equal(segmentsCross(...points), crossing, JSON.stringify(points));
});

// A small random number generator, so that every run sees the same graphs.
function random(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

function randomGraph(next, count, links) {
  const ids = Array.from({ length: count }, (_, at) => `n${at}`);
  const edges = Array.from({ length: links }, () => link(ids[Math.floor(next() * count)], ids[Math.floor(next() * count)],
    next() < 0.8 ? 'directed' : 'undirected'));
  return graphOf(ids, edges);
}

function crossingCount(points, edges) {
  const at = new Map(points.map((point) => [point.id, point]));
  const pairs = new Map();
  for (const edge of edges) {
    const key = [edge.sourceId, edge.targetId].sort().join(' ');
    if (edge.sourceId !== edge.targetId && !pairs.has(key)) pairs.set(key, [edge.sourceId, edge.targetId]);
  }
  const segments = [...pairs.values()];
  let count = 0;
  for (let i = 0; i < segments.length; i += 1) {
    for (let j = i + 1; j < segments.length; j += 1) {
      const [a, b] = segments[i];
      const [c, d] = segments[j];
      if (new Set([a, b, c, d]).size === 4 && segmentsCross(at.get(a), at.get(b), at.get(c), at.get(d))) count += 1;
    }
  }
  return count;
}

const placeKey = ({ x, y }) => `${x} ${y}`;

test('crossing reduction never adds crossings, exchanges places only within a column and only permutes them', () => {
  const next = random(7);
  // [nodes, links, rounds]; the largest graph spends the whole step budget
  // in its first pass.
  const sizes = [[6, 8, 4], [12, 20, 4], [25, 40, 4], [300, 700, 1]];
  let improved = 0;
  for (const [count, links, rounds] of sizes) {
    for (let round = 0; round < rounds; round += 1) {
      const graph = randomGraph(next, count, links);
      for (const algorithm of ['circle', 'hierarchy']) {
        const before = autoLayout(graph, { algorithm });
        const levels = algorithm === 'hierarchy' ? hierarchyLevels(graph.nodes, graph.edges, graph.edgeTypes) : null;
        const after = reduceCrossings(before, graph.edges, levels);
        const what = `${algorithm} ${count}/${links} #${round}`;
        assert.deepEqual(after.map(placeKey).sort(), before.map(placeKey).sort(), `${what}: a permutation of the places`);
        assert.deepEqual(after.map((point) => point.id), before.map((point) => point.id));
        assert.ok(crossingCount(after, graph.edges) <= crossingCount(before, graph.edges), what);
        if (crossingCount(after, graph.edges) < crossingCount(before, graph.edges)) improved += 1;
        if (levels) after.forEach((point, at) => assert.equal(point.x, before[at].x, `${what}: ${point.id} left its column`));
      }
    }
  }
  assert.ok(improved > 0, 'some arrangement got better');
});

function fakeLayoutEditor(graph, viewChanges = {}) {
  const calls = [];
  const simulation = { stop: () => calls.push('stop simulation') };
  const viewState = {
    graph, viewMode: '2d', timelineActive: false, presentationMode: false, pointer: { kind: 'node' }, simulation,
    positions: new Map([['gone', { x: 1, y: 1 }]]), simNodes: [{ id: 'a' }], graph3dSpacing: 1,
    graph3dPositions: new Map([['a', { x: 1, y: 2, z: 3 }]]), ...viewChanges,
  };
  const editor = {
    state: { autoLayoutOptions: { algorithm: 'force', spacing: 'normal', reduceCrossings: true } },
    view: { state: viewState, renderGraph: () => calls.push('renderGraph'), destroy3D: () => calls.push('destroy3D') },
    markChanged: () => calls.push('markChanged'),
  };
  return { editor, calls, viewState };
}

test('applying a layout replaces the 2D positions, or in 3D the spacing, and refuses while it may not run', () => {
  const graph = graphOf(['a', 'b', 'c'], [link('a', 'b')]);
  const options = { algorithm: 'hierarchy', spacing: 'compact', reduceCrossings: true };
  const flat = fakeLayoutEditor(graph);
  applyAutoLayout(flat.editor, options);
  assert.deepEqual([...flat.viewState.positions], autoLayout(graph, options).map(({ id, x, y }) => [id, { x, y }]));
  assert.deepEqual(flat.viewState.simNodes, []);
  assert.equal(flat.viewState.pointer, null);
  assert.deepEqual(flat.editor.state.autoLayoutOptions, options);
  assert.deepEqual(flat.calls, ['stop simulation', 'renderGraph', 'markChanged']);

  const deep = fakeLayoutEditor(graph, { viewMode: '3d' });
  applyAutoLayout(deep.editor, { algorithm: 'force', spacing: 'spacious', reduceCrossings: false });
  assert.equal(deep.viewState.graph3dSpacing, 1.5);
  assert.deepEqual(forces3D(deep.viewState.graph3dSpacing), { chargeStrength: -652.5, linkDistance: 172.5 });
  assert.equal(deep.viewState.graph3dPositions.size, 0);
  assert.equal(deep.editor.state.autoLayoutOptions.spacing, 'normal', '3D leaves the 2D choice alone');
  assert.deepEqual(deep.calls, ['destroy3D', 'renderGraph', 'markChanged']);

  const refusals = [
    [graphOf([]), {}], [graph, { timelineActive: true }], [graph, { presentationMode: true }],
  ];
  for (const [shown, changes] of refusals) {
    const refused = fakeLayoutEditor(shown, changes);
    applyAutoLayout(refused.editor, options);
    assert.deepEqual(refused.calls, [], JSON.stringify(changes));
    assert.ok(refused.viewState.positions.has('gone'));
  }
  for (const viewMode of ['2d', '3d']) {
    const bad = fakeLayoutEditor(graph, { viewMode });
    assert.throws(() => applyAutoLayout(bad.editor, { algorithm: 'force', spacing: 'huge' }), { message: INVALID_LAYOUT });
    assert.deepEqual(bad.calls, []);
    assert.deepEqual(bad.viewState.pointer, { kind: 'node' });
  }
});
