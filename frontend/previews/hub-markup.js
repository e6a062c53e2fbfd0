import { escapeHtml } from '../dom/escape.js';

// The preview hub: what the selected item is, its notes and where the card
// row stands. Graph texts go through escapeHtml; `detailAction` is the
// page's own markup.
export function hubEyebrow(kind, fileCount) {
  return `${kind === 'node' ? 'NODE' : 'RELATIONSHIP'} · ${fileCount} ${fileCount === 1 ? 'FILE' : 'FILES'}`;
}

// A node's type label; for an edge its ends with the direction between them.
export function hubTypeLine(kind, { typeLabel = '', sourceLabel = '', targetLabel = '', directed = false }) {
  if (kind === 'node') return typeLabel;
  return `${sourceLabel} ${directed ? '→' : '—'} ${targetLabel}`;
}

export function hubPosition(start, fileCount) {
  return fileCount > 0 ? `${start + 1} of ${fileCount}` : 'No files attached';
}

export function hubHtml({ kind, fileCount, start, title, typeLine, notes, detailAction }) {
  const notesHtml = notes
    ? `<div class="preview-notes" tabindex="0" role="region" aria-label="Notes">${escapeHtml(notes)}</div>`
    : '';
  const live = fileCount > 0 ? ' aria-live="polite"' : '';
  const position = `<span class="preview-position"${live}>${escapeHtml(hubPosition(start, fileCount))}</span>`;
  return '<div class="preview-hub-head">'
    + `<span class="preview-eyebrow">${escapeHtml(hubEyebrow(kind, fileCount))}</span>`
    + '<button type="button" class="preview-close" data-action="close-preview" aria-label="Close previews" title="Close previews">×</button>'
    + '</div>'
    + `<h2 class="preview-title" title="${escapeHtml(title)}">${escapeHtml(title)}</h2>`
    + `<p class="preview-type" title="${escapeHtml(typeLine)}">${escapeHtml(typeLine)}</p>`
    + notesHtml
    + `<div class="preview-actions">${detailAction ?? ''}${position}</div>`;
}
