import { has } from './values.js';

// A node or link's own reveal position; 0 when it has none.
export function ownRevealAt(item) {
  return typeof item?.revealAt === 'number' ? item.revealAt : 0;
}

function isEdge(item) {
  return has(item, 'sourceId') || has(item, 'targetId');
}

// Where each node id stands in a node list. The timeline asks for the
// reveal position of every item on every highlight, so the index is kept
// per list and checked at each lookup: an entry that no longer points at
// its node, or a miss, builds it again (nodes are added and removed in
// place, and a node's id never changes).
const nodeIndexes = new WeakMap();

function buildIndex(nodes) {
  const index = new Map(nodes.map((node, at) => [node?.id, at]));
  nodeIndexes.set(nodes, index);
  return index;
}

function nodeLookup(document) {
  const nodes = Array.isArray(document?.nodes) ? document.nodes : [];
  return (id) => {
    let index = nodeIndexes.get(nodes) ?? buildIndex(nodes);
    if (nodes[index.get(id)]?.id !== id) index = buildIndex(nodes);
    return nodes[index.get(id)];
  };
}

// An edge cannot appear before both of its end nodes.
function revealWithNodes(item, nodeById) {
  if (!item) return 0;
  if (!isEdge(item)) return ownRevealAt(item);
  return Math.max(ownRevealAt(item), ownRevealAt(nodeById(item.sourceId)), ownRevealAt(nodeById(item.targetId)));
}

export function effectiveRevealAt(document, item) {
  return revealWithNodes(item, nodeLookup(document));
}

export function revealStops(document) {
  const nodeById = nodeLookup(document);
  const stops = new Set([0, 100]);
  for (const item of [...(document.nodes ?? []), ...(document.edges ?? [])]) stops.add(revealWithNodes(item, nodeById));
  const markers = document.timeline?.markers;
  if (Array.isArray(markers)) for (const marker of markers) stops.add(marker.at);
  return [...stops].sort((a, b) => a - b);
}
