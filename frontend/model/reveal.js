import { has } from './values.js';

function ownRevealAt(item) {
  return typeof item?.revealAt === 'number' ? item.revealAt : 0;
}

function isEdge(item) {
  return has(item, 'sourceId') || has(item, 'targetId');
}

function nodeIndex(document) {
  return new Map((document.nodes ?? []).map((node) => [node.id, node]));
}

// An edge cannot appear before both of its end nodes.
function revealWithNodes(item, nodesById) {
  if (!item) return 0;
  if (!isEdge(item)) return ownRevealAt(item);
  return Math.max(ownRevealAt(item), ownRevealAt(nodesById.get(item.sourceId)), ownRevealAt(nodesById.get(item.targetId)));
}

export function effectiveRevealAt(document, item) {
  return revealWithNodes(item, nodeIndex(document));
}

export function revealStops(document) {
  const nodesById = nodeIndex(document);
  const stops = new Set([0, 100]);
  for (const item of [...(document.nodes ?? []), ...(document.edges ?? [])]) stops.add(revealWithNodes(item, nodesById));
  const markers = document.timeline?.markers;
  if (Array.isArray(markers)) for (const marker of markers) stops.add(marker.at);
  return [...stops].sort((a, b) => a - b);
}
