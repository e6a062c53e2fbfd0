// Benchmark of automatic layout (run by hand, not a timed test): 2,000
// nodes and 4,000 links; circle and hierarchy, each with crossing
// reduction, against 1 s; force against the bare 260 ticks of the 2D force
// model on the same seeds (target 1.2 times). Five rounds each, the runs
// compared taking turns; median and spread.
//
//   node tests/bench/layout_bench.mjs
import { loadavg } from 'node:os';
import { phyllotaxisPoint } from '../../frontend/graph-view/seeding.js';
import { forceSimulation2D } from '../../frontend/graph-view/simulation.js';
import { autoLayout, baseSpacing } from '../../frontend/layout/auto-layout.js';
import { randomSource } from './random-source.js';

const NODE_COUNT = 2000;
const LINK_COUNT = 4000;
const ROUNDS = 5;
const REDUCED_TARGET_MS = 1000;
const FORCE_TARGET_RATIO = 1.2;

function generatedGraph() {
  const random = randomSource(2026);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const nodeTypes = [
    { id: 'person', label: 'Person', color: '#80c6df', shape: 'circle' },
    { id: 'event', label: 'Event', color: '#f2a967', shape: 'diamond', size: 22 },
  ];
  const edgeTypes = [
    { id: 'saw', label: 'saw', color: '#ed8679', directed: true },
    { id: 'knows', label: 'knows', color: '#81b4d3', directed: false },
  ];
  const nodes = Array.from({ length: NODE_COUNT }, (_, at) => ({ id: `n${at}`, typeId: pick(nodeTypes).id, label: `Node ${at}` }));
  const edges = Array.from({ length: LINK_COUNT }, (_, at) => ({
    id: `e${at}`, sourceId: pick(nodes).id, targetId: pick(nodes).id, typeId: random() < 0.8 ? 'saw' : 'knows',
  }));
  return { nodeTypes, edgeTypes, nodes, edges };
}

function elapsed(run) {
  const start = performance.now();
  run();
  return performance.now() - start;
}

function spread(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], low: sorted[0], high: sorted.at(-1) };
}

// The runs take turns round by round, so that a change in the shared
// machine's load falls on each of them alike.
function timedInTurns(...runs) {
  const times = runs.map(() => []);
  for (let round = 0; round < ROUNDS; round += 1) runs.forEach((run, at) => times[at].push(elapsed(run)));
  return times.map(spread);
}

const graph = generatedGraph();
const s = baseSpacing(graph);
const bareTicks = () => {
  const seeds = graph.nodes.map((node, index) => {
    const { x, y } = phyllotaxisPoint(index);
    return { id: node.id, x, y };
  });
  forceSimulation2D(seeds, graph.edges, s).stop().tick(260);
};
const figure = ({ median, low, high }) => `${median.toFixed(0)} ms (${low.toFixed(0)}–${high.toFixed(0)})`;
const verdict = (ok) => (ok ? 'within' : 'OVER');

console.log(`load before: ${loadavg().map((value) => value.toFixed(2)).join(' ')}`);
console.log(`${NODE_COUNT} nodes, ${LINK_COUNT} links, base spacing ${s}`);
for (const algorithm of ['circle', 'hierarchy']) {
  const [reduced, plain] = timedInTurns(() => autoLayout(graph, { algorithm, reduceCrossings: true }), () => autoLayout(graph, { algorithm }));
  console.log(`${algorithm} with crossing reduction: ${figure(reduced)} (target ${REDUCED_TARGET_MS} ms, ${verdict(reduced.median <= REDUCED_TARGET_MS)}); without: ${figure(plain)}`);
}
const [bare, force] = timedInTurns(bareTicks, () => autoLayout(graph, { algorithm: 'force' }));
const ratio = force.median / bare.median;
console.log(`force: ${figure(force)}; bare 260 ticks: ${figure(bare)}; ratio ${ratio.toFixed(2)} (target ${FORCE_TARGET_RATIO}, ${verdict(ratio <= FORCE_TARGET_RATIO)})`);
console.log(`load after: ${loadavg().map((value) => value.toFixed(2)).join(' ')}`);
