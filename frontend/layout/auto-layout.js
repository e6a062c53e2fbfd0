import { phyllotaxisPoint } from '../graph-view/seeding.js';
import { collideRadiusForSize, forceSimulation2D } from '../graph-view/simulation.js';
import { effectiveAppearance } from '../model/graph.js';
import { reduceCrossings } from './crossings.js';
import { hierarchyLevels } from './hierarchy.js';

export const INVALID_LAYOUT = 'Choose a valid layout and spacing.';
export const ALGORITHMS = Object.freeze(['force', 'circle', 'hierarchy']);
const SPACING_FACTORS = Object.freeze({ compact: 0.8, normal: 1, spacious: 1.5 });
const FORCE_TICKS = 260;
// Hierarchy columns lie three base spacings apart, rows two.
const COLUMN_STEP = 3;
const ROW_STEP = 2;

export function layoutSpacing(spacing) {
  if (!Object.hasOwn(SPACING_FACTORS, spacing)) throw new Error(INVALID_LAYOUT);
  return SPACING_FACTORS[spacing];
}

// The spacing name of a factor, or undefined.
export function spacingOfFactor(factor) {
  return Object.keys(SPACING_FACTORS).find((name) => SPACING_FACTORS[name] === factor);
}

// The room every node gets: the one the 2D drawing gives its largest node.
export function baseSpacing(graph) {
  const typeOf = new Map(graph.nodeTypes.map((type) => [type.id, type]));
  const largest = graph.nodes.reduce(
    (size, node) => Math.max(size, effectiveAppearance(node, typeOf.get(node.typeId)).size), 0);
  return collideRadiusForSize(largest);
}

function forcePoints(graph, s) {
  const simNodes = graph.nodes.map((node, index) => {
    const { x, y } = phyllotaxisPoint(index);
    return { id: node.id, x, y };
  });
  const simulation = forceSimulation2D(simNodes, graph.edges, s).stop();
  simulation.tick(FORCE_TICKS);
  return simNodes.map(({ id, x, y }) => ({ id, x, y }));
}

function circlePoints(nodes, s) {
  const n = nodes.length;
  const radius = n > 1 ? s / Math.sin(Math.PI / n) : 0;
  return nodes.map(({ id }, f) => {
    const angle = (f * 2 * Math.PI) / n - Math.PI / 2;
    return { id, x: Math.cos(angle) * radius, y: Math.sin(angle) * radius };
  });
}

function hierarchyPoints(nodes, levels, s) {
  const columns = new Map();
  levels.forEach((level, at) => {
    if (!columns.has(level)) columns.set(level, []);
    columns.get(level).push(at);
  });
  const points = nodes.map(({ id }) => ({ id, x: 0, y: 0 }));
  for (const [level, members] of columns) {
    members.forEach((at, j) => {
      points[at].x = level * COLUMN_STEP * s;
      points[at].y = (j - (members.length - 1) / 2) * ROW_STEP * s;
    });
  }
  return points;
}

// The positions of every node, in node order, for the chosen arrangement;
// the force layout starts every node from its sunflower seed whatever its
// place now.
export function autoLayout(graph, { algorithm = 'force', spacing = 'normal', reduceCrossings: untangle = false } = {}) {
  if (!ALGORITHMS.includes(algorithm)) throw new Error(INVALID_LAYOUT);
  const factor = layoutSpacing(spacing);
  if (graph.nodes.length === 0) return [];
  const s = baseSpacing(graph);
  const levels = algorithm === 'hierarchy' ? hierarchyLevels(graph.nodes, graph.edges, graph.edgeTypes) : null;
  let points;
  if (algorithm === 'force') points = forcePoints(graph, s);
  else if (algorithm === 'circle') points = circlePoints(graph.nodes, s);
  else points = hierarchyPoints(graph.nodes, levels, s);
  if (untangle) points = reduceCrossings(points, graph.edges, levels);
  return points.map(({ id, x, y }) => ({ id, x: x * factor, y: y * factor }));
}
