import { escapeHtml } from '../dom/escape.js';
import { effectiveAppearance } from '../model/graph.js';
import { visualSymbolHtml } from '../visuals/symbol.js';

// The symbol before a plan step or choice, as markup hidden from assistive
// technology: "#" for the full graph view, a file's media symbol, a node's
// list symbol, or a link's arrow in its type's colour. fileSymbol
// (attachment) gives the media symbol of a file's kind.
function textSymbol(text, extra = '') {
  return `<span class="step-symbol"${extra} aria-hidden="true">${escapeHtml(text)}</span>`;
}

export function stepSymbol(graph, step, { fileSymbol }) {
  if (step.kind === 'graph') return textSymbol('#');
  if (typeof step.attachmentId === 'string') {
    const attachment = graph.attachments.find((candidate) => candidate.id === step.attachmentId);
    return textSymbol(attachment ? fileSymbol(attachment) : '');
  }
  if (step.kind === 'node') {
    const node = graph.nodes.find((candidate) => candidate.id === step.id);
    const type = graph.nodeTypes.find((candidate) => candidate.id === node?.typeId);
    return node ? visualSymbolHtml(effectiveAppearance(node, type)) : textSymbol('');
  }
  const edge = graph.edges.find((candidate) => candidate.id === step.id);
  const type = graph.edgeTypes.find((candidate) => candidate.id === edge?.typeId);
  if (!type) return textSymbol('');
  return textSymbol(type.directed ? '→' : '—', ` style="color: ${escapeHtml(type.color)}"`);
}
