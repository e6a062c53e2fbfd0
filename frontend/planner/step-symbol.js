import { escapeHtml } from '../dom/escape.js';
import { effectiveAppearance } from '../model/graph.js';
import { byId } from '../navigation/navigation-texts.js';
import { visualSymbolHtml } from '../visuals/symbol.js';

// The symbol before a plan step or choice, as markup hidden from assistive
// technology: "#" for the full graph view, a file's media symbol, a node's
// list symbol, or a link's arrow in its type's colour. fileSymbol
// (attachment) gives the media symbol of a file's kind. The graph's items
// are looked up by id once, for the many steps of one plan editor.
function textSymbol(text, extra = '') {
  return `<span class="step-symbol"${extra} aria-hidden="true">${escapeHtml(text)}</span>`;
}

export function stepSymbols(graph, { fileSymbol }) {
  const nodes = byId(graph.nodes);
  const edges = byId(graph.edges);
  const nodeTypes = byId(graph.nodeTypes);
  const edgeTypes = byId(graph.edgeTypes);
  const attachments = byId(graph.attachments);
  return (step) => {
    if (step.kind === 'graph') return textSymbol('#');
    if (typeof step.attachmentId === 'string') {
      const attachment = attachments.get(step.attachmentId);
      return textSymbol(attachment ? fileSymbol(attachment) : '');
    }
    if (step.kind === 'node') {
      const node = nodes.get(step.id);
      return node ? visualSymbolHtml(effectiveAppearance(node, nodeTypes.get(node.typeId))) : textSymbol('');
    }
    const type = edgeTypes.get(edges.get(step.id)?.typeId);
    if (!type) return textSymbol('');
    return textSymbol(type.directed ? '→' : '—', ` style="color: ${escapeHtml(type.color)}"`);
  };
}
