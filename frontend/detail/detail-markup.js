import { escapeHtml } from '../dom/escape.js';
import { attachmentListHtml } from './attachment-cards.js';

const FILES_NOTE = 'File changes save immediately. Use Save changes below to apply the form.';
const EXPORT_NOTE = 'For an Aurelite audio export, select audio.wav and transcript.json together.';

function filesSectionHtml(kind, item, expandedIds, access) {
  const count = (item.attachmentIds ?? []).length;
  const heading = kind === 'node' ? 'ATTACHED FILES' : 'SUPPORTING FILES';
  return `<section class="detail-section"><h3 class="form-section-title">${heading} · ${count}</h3>`
    + `<p class="field-help">${FILES_NOTE}</p>`
    + `<div class="attachment-list">${attachmentListHtml(item.attachmentIds ?? [], expandedIds, access)}</div>`
    + '<div class="detail-file-actions"><button type="button" data-action="add-file">＋ Add file</button>'
    + '<button type="button" data-action="add-audio-transcript">＋ Audio + transcript</button></div>'
    + `<p class="field-help">${EXPORT_NOTE}</p></section>`;
}

// Every link at the node, in graph order, named by its type and the node at
// its other end.
function connectionsSectionHtml(graph, node) {
  const nodeLabel = (id) => graph.nodes.find((candidate) => candidate.id === id)?.label ?? 'Missing node';
  const typeLabel = (edge) => graph.edgeTypes.find((type) => type.id === edge.typeId)?.label ?? '';
  const links = graph.edges.filter((edge) => edge.sourceId === node.id || edge.targetId === node.id);
  const rows = links.map((edge) => {
    const other = edge.sourceId === node.id ? edge.targetId : edge.sourceId;
    return `<li><button type="button" class="connection-row" data-select-edge="${escapeHtml(edge.id)}">`
      + `<span>${escapeHtml(typeLabel(edge))} · ${escapeHtml(nodeLabel(other))}</span>`
      + '<small>Save changes &amp; view link</small></button></li>';
  }).join('');
  return `<section class="detail-section"><h3 class="form-section-title">CONNECTIONS · ${links.length}</h3>`
    + `<ul class="connection-rows">${rows}</ul>`
    + `<button type="button" data-action="add-edge" data-from="${escapeHtml(node.id)}">Save &amp; add link</button></section>`;
}

// The detail dialog's supporting area below the form: files, a node's
// connections and the delete button.
export function detailSupportHtml(graph, kind, item, expandedIds, access) {
  const connections = kind === 'node' ? connectionsSectionHtml(graph, item) : '';
  const deleteButton = kind === 'node'
    ? '<button type="button" class="danger-button" data-action="delete-node">Delete node</button>'
    : '<button type="button" class="danger-button" data-action="delete-edge">Delete link</button>';
  return filesSectionHtml(kind, item, expandedIds, { attachments: graph.attachments, ...access })
    + connections + `<div class="detail-delete">${deleteButton}</div>`;
}
