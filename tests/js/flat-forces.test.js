// The 2D view's charge and collide forces run over flat arrays; they must
// give exactly what d3-force's own forceManyBody and forceCollide give. If
// the installed d3-force changes its arithmetic, this is the test that says so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as d3 from 'd3-force';
import { quadtree } from 'd3-quadtree';
import { createFlatQuadtree } from '../../frontend/graph-view/forces/flat-quadtree.js';
import { seedSimNodes } from '../../frontend/graph-view/seeding.js';
import { collideRadiusForSize, forceSimulation2D } from '../../frontend/graph-view/simulation.js';

// A deterministic generator, so that every run builds the same graphs.
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const node = (id, extra = {}) => ({ id, typeId: 'person', label: id, ...extra });
const edge = (id, sourceId, targetId) => ({ id, sourceId, targetId, typeId: 'saw' });

function randomEdges(random, nodeCount, edgeCount) {
  return Array.from({ length: edgeCount }, (_, index) => {
    const source = Math.floor(random() * nodeCount);
    const target = (source + 1 + Math.floor(random() * (nodeCount - 1))) % nodeCount;
    return edge(`e${index}`, `n${source}`, `n${target}`);
  });
}

// Each case: the simulation nodes (already placed) and edges, and the
// collide radius.
const cases = [
  {
    name: 'a random graph seeded on the spiral',
    build() {
      const random = randomSource(11);
      const nodes = seedSimNodes(Array.from({ length: 400 }, (_, index) => node(`n${index}`)), new Map());
      return { nodes, edges: randomEdges(random, 400, 800), radius: collideRadiusForSize(15) };
    },
  },
  {
    name: 'random positions over a wide area with mixed radii',
    build() {
      const random = randomSource(23);
      const nodes = Array.from({ length: 250 }, (_, index) => node(`n${index}`, {
        x: (random() - 0.5) * 8000, y: (random() - 0.5) * 3000, size: 8 + Math.floor(random() * 60),
      }));
      return { nodes, edges: randomEdges(random, 250, 300), radius: (simNode) => collideRadiusForSize(simNode.size) };
    },
  },
  {
    name: 'pinned nodes among free ones',
    build() {
      const random = randomSource(5);
      const saved = new Map();
      for (let index = 0; index < 120; index += 3) saved.set(`n${index}`, { x: (random() - 0.5) * 900, y: (random() - 0.5) * 900 });
      const nodes = seedSimNodes(Array.from({ length: 120 }, (_, index) => node(`n${index}`)), saved);
      return { nodes, edges: randomEdges(random, 120, 200), radius: 59 };
    },
  },
  {
    name: 'coincident points, free and pinned, with mixed radii',
    build() {
      const spots = [[0, 0], [0, 0], [0, 0], [40.5, -3], [40.5, -3], [-200, 10], [0, 0], [40.5, -3]];
      const nodes = spots.map(([x, y], index) => node(`n${index}`, { x, y, size: 10 + index * 7 }));
      nodes.push(node('pinned', { x: 0, y: 0, fx: 0, fy: 0, size: 30 }));
      const edges = [edge('e0', 'n0', 'n1'), edge('e1', 'n3', 'pinned'), edge('e2', 'n6', 'n7')];
      return { nodes, edges, radius: (simNode) => collideRadiusForSize(simNode.size) };
    },
  },
  {
    name: 'links to missing nodes are dropped',
    build() {
      const random = randomSource(3);
      const nodes = seedSimNodes(Array.from({ length: 60 }, (_, index) => node(`n${index}`)), new Map());
      const edges = [...randomEdges(random, 60, 90), edge('gone-1', 'n1', 'missing'), edge('gone-2', 'missing', 'n2')];
      return { nodes, edges, radius: 59 };
    },
  },
  { name: 'one node', build: () => ({ nodes: [node('only', { x: 3, y: 4 })], edges: [], radius: 59 }) },
  { name: 'no node', build: () => ({ nodes: [], edges: [], radius: 59 }) },
];

// The same model with d3-force's own charge and collide put in their place
// (a force set again keeps its place in the order of forces).
function withD3Forces(simulation) {
  return simulation
    .force('charge', d3.forceManyBody().strength(simulation.force('charge').strength()))
    .force('collide', d3.forceCollide(simulation.force('collide').radius()));
}

const copyNodes = (nodes) => nodes.map((simNode) => ({ ...simNode }));
const stateOf = (nodes) => nodes.map(({ id, x, y, vx, vy }) => ({ id, x, y, vx, vy }));

// Equal bit for bit: Object.is also tells -0 from 0 and matches NaN.
function assertSameState(actual, expected, label) {
  assert.equal(actual.length, expected.length, label);
  actual.forEach((state, index) => {
    for (const key of ['x', 'y', 'vx', 'vy']) {
      if (!Object.is(state[key], expected[index][key])) {
        assert.fail(`${label}: node ${state.id} ${key} is ${state[key]}, d3 gives ${expected[index][key]}`);
      }
    }
  });
}

test('the flat charge and collide forces move every node exactly as d3-force does', () => {
  for (const { name, build } of cases) {
    const { nodes, edges, radius } = build();
    const flatNodes = copyNodes(nodes);
    const d3Nodes = copyNodes(nodes);
    const flat = forceSimulation2D(flatNodes, edges, radius).stop();
    const reference = withD3Forces(forceSimulation2D(d3Nodes, edges, radius).stop());
    let ticked = 0;
    for (const ticks of [90, 300]) {
      flat.tick(ticks - ticked);
      reference.tick(ticks - ticked);
      ticked = ticks;
      assertSameState(stateOf(flatNodes), stateOf(d3Nodes), `${name}, after ${ticks} ticks`);
    }
  }
});

// The cells of a tree in visiting order: bounds, for a leaf its points,
// and how many cells its subtree holds.
const d3SubtreeSize = (cell) => 1 + (cell.length ? [...cell].reduce((sum, child) => sum + (child ? d3SubtreeSize(child) : 0), 0) : 0);

function d3Cells(points) {
  const cells = [];
  quadtree(points, (point) => point[0], (point) => point[1]).visit((cell, x0, y0, x1, y1) => {
    const leafPoints = [];
    if (!cell.length) for (let leaf = cell; leaf; leaf = leaf.next) leafPoints.push(points.indexOf(leaf.data));
    cells.push([x0, y0, x1, y1, leafPoints, d3SubtreeSize(cell)]);
  });
  return cells;
}

function flatCells(points) {
  const tree = createFlatQuadtree().build(points.map((point) => point[0]), points.map((point) => point[1]), points.length);
  const cells = [];
  for (let cell = 0; cell < tree.cellCount; cell += 1) {
    const leafPoints = [];
    for (let point = tree.point[cell]; point >= 0; point = tree.nextPoint[point]) leafPoints.push(point);
    cells.push([...tree.bounds.subarray(cell * 4, cell * 4 + 4), leafPoints, tree.end[cell] - cell]);
  }
  return cells;
}

test('the flat quadtree has the cells of d3-quadtree, visited in the same order', () => {
  const random = randomSource(41);
  const pointSets = {
    'one point': [[2.5, -1]],
    'coincident points, newest first': [[1, 1], [1, 1], [5, 5], [1, 1]],
    'points a hair apart': [[0, 0], [1e-9, 1e-9], [0, 1e-12]],
    'a point without coordinates': [[0, 0], [NaN, 4], [9, 9]],
    'random points': Array.from({ length: 300 }, () => [(random() - 0.5) * 1000, (random() - 0.5) * 1000]),
  };
  for (const [name, points] of Object.entries(pointSets)) {
    assert.deepEqual(flatCells(points), d3Cells(points), name);
  }
  // Rebuilt in place, a tree forgets its former points.
  const tree = createFlatQuadtree();
  tree.build(new Float64Array([0, 50, 100]), new Float64Array([0, 50, 100]), 3);
  tree.build(new Float64Array([7]), new Float64Array([7]), 1);
  assert.equal(tree.cellCount, 1);
});
