import { escapeHtml } from '../dom/escape.js';
import { effectiveAppearance } from '../model/graph.js';
import { effectiveRevealAt } from '../model/reveal.js';
import { visualSymbolHtml } from '../visuals/symbol.js';

function filterButton({ attribute, value, active, label, count, color }) {
  const swatch = color === undefined ? '' : `<span class="type-swatch" style="--swatch: ${escapeHtml(color)}" aria-hidden="true"></span>`;
  return `<button type="button" class="type-filter${active ? ' active' : ''}" ${attribute}="${escapeHtml(value)}"`
    + ` aria-pressed="${active}">${swatch}<span>${escapeHtml(label)}</span>`
    + ` <span class="filter-count">${count}</span></button>`;
}

function filterButtons(attribute, allLabel, types, items, current) {
  const countOf = (typeId) => items.filter((item) => item.typeId === typeId).length;
  return [
    filterButton({ attribute, value: 'all', active: current === 'all', label: allLabel, count: items.length }),
    ...types.map((type) => filterButton({
      attribute, value: type.id, active: current === type.id, label: type.label, count: countOf(type.id), color: type.color,
    })),
  ].join('');
}

// The nodes the sidebar lists: those matching the filters and, in
// presentation mode, only those already revealed.
export function listedNodes(view) {
  const { graph, presentationMode } = view.state;
  return graph.nodes.filter((node) => view.matchesEntityFilters(node) && (!presentationMode || view.itemRevealed(node)));
}

function entityRow(view, node) {
  const { graph, selection, timelineActive } = view.state;
  const type = view.nodeType(node);
  const selected = selection?.kind === 'node' && selection.id === node.id;
  const appears = timelineActive && !view.itemRevealed(node)
    ? ` · Appears at ${Math.round(effectiveRevealAt(graph, node))}%` : '';
  return `<button type="button" class="entity-row${selected ? ' active' : ''}" data-select-node="${escapeHtml(node.id)}">`
    + `${visualSymbolHtml(effectiveAppearance(node, type))}<span class="entity-row-text">`
    + `<b>${escapeHtml(node.label)}</b><small>${escapeHtml(type?.label ?? '')}${escapeHtml(appears)}</small></span></button>`;
}

export function emptyListText(graph) {
  return graph.nodes.length > 0 ? 'No nodes match this view.' : 'No nodes yet. Add one to begin.';
}

// The type filters, the link type filters and the node list, then the
// graph's highlight.
export function renderFilters(editor) {
  const { doc, view } = editor;
  const { graph, typeFilter, linkTypeFilter } = view.state;
  doc.getElementById('type-filters').innerHTML = filterButtons('data-filter', 'All nodes', graph.nodeTypes, graph.nodes, typeFilter);
  doc.getElementById('link-type-filters').innerHTML = filterButtons(
    'data-link-filter', 'All links', graph.edgeTypes, graph.edges, linkTypeFilter,
  );
  const nodes = listedNodes(view);
  doc.getElementById('entity-list').innerHTML = nodes.length > 0
    ? nodes.map((node) => entityRow(view, node)).join('')
    : `<p class="entity-empty">${escapeHtml(emptyListText(graph))}</p>`;
  view.highlightGraph();
}
