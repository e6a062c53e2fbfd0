import { forceCenter, forceLink, forceSimulation } from 'd3-force';
import { forceCollide } from './forces/collide.js';
import { forceManyBody } from './forces/many-body.js';

// The force model of the 2D view; automatic layout uses the same one. It is
// d3-force's simulation; the charge and collide forces are d3's own over
// flat arrays, which give the same positions at a fraction of the cost.
const LINK_DISTANCE = 120;
const LINK_STRENGTH = 0.45;
const CHARGE_STRENGTH = -450;
const CENTER_STRENGTH = 0.05;

// The 2D drawing runs this many ticks out of sight before its first frame,
// then lets the simulation settle visibly from this alpha.
export const WARM_UP_TICKS = 90;
export const SETTLE_ALPHA = 0.14;
const MIN_COLLIDE_RADIUS = 59;
const COLLIDE_MARGIN = 44;

// The room a drawn node of this effective size keeps around it.
export function collideRadiusForSize(size) {
  return Math.max(MIN_COLLIDE_RADIUS, size + COLLIDE_MARGIN);
}

// The links of the simulation: one per edge whose two ends are nodes of it,
// since d3 refuses a link to an unknown node.
export function simulationLinks(nodes, edges) {
  const ids = new Set(nodes.map((node) => node.id));
  return edges
    .filter((edge) => ids.has(edge.sourceId) && ids.has(edge.targetId))
    .map((edge) => ({ id: edge.id, source: edge.sourceId, target: edge.targetId }));
}

// collideRadius: a number or a function of the node.
export function forceSimulation2D(nodes, edges, collideRadius) {
  return forceSimulation(nodes)
    .force('link', forceLink(simulationLinks(nodes, edges)).id((node) => node.id).distance(LINK_DISTANCE).strength(LINK_STRENGTH))
    .force('charge', forceManyBody().strength(CHARGE_STRENGTH))
    .force('collide', forceCollide(collideRadius))
    .force('center', forceCenter(0, 0).strength(CENTER_STRENGTH));
}
