import { effectiveRevealAt } from '../model/reveal.js';

// Reveal and filter rules of the view. `view` is the view's state (or any
// object with the same fields); showFutureItems also needs whether the
// "show future items" box is ticked.

export function itemRevealed(view, item) {
  return !view.timelineActive || effectiveRevealAt(view.graph, item) <= view.timelinePosition;
}

export function showFutureItems(view, futureBoxTicked) {
  return !view.presentationMode && !view.timelinePlaying && futureBoxTicked === true;
}

function searchableText(node) {
  const values = Object.values(node.properties ?? {});
  return [node.label, node.notes, ...values].join(' ').toLowerCase();
}

export function matchesEntityFilters(view, node) {
  return (view.typeFilter === 'all' || node.typeId === view.typeFilter) && searchableText(node).includes(view.search);
}

export function matchesLinkFilters(view, edge, matchedNodeIds) {
  return (view.linkTypeFilter === 'all' || edge.typeId === view.linkTypeFilter)
    && matchedNodeIds.has(edge.sourceId) && matchedNodeIds.has(edge.targetId);
}

export function matchedNodeIds(view) {
  return new Set(view.graph.nodes.filter((node) => matchesEntityFilters(view, node)).map((node) => node.id));
}

// Items that do not match fade; items not yet revealed fade further.
export function nodeOpacity(revealed, matched) {
  if (!revealed) return '.12';
  return matched ? '1' : '.16';
}

export function edgeOpacity(revealed, matched) {
  if (!revealed) return '.08';
  return matched ? '1' : '.12';
}
