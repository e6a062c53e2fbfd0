import { escapeHtml } from '../dom/escape.js';

export const RECOVERY_AVAILABLE = 'Previous saved version available for recovery';
export const NO_SAVED_GRAPHS = 'No graphs saved on this computer yet.';
export const DELETE_NOTE = 'This cannot be undone in the app. Exported copies are unaffected.';
export const CLOSES_OPEN_GRAPH = ' The current graph will close, including any unsaved changes.';

// ISO 8601 dates with an optional time and zone: what the app writes. Other
// texts, which imported graphs may carry, are not guessed at.
const ISO_DATE = /^\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?)?$/;

// A saved date as a local date and time, or the text as written when it is
// no date.
export function updatedAtText(updatedAt, toLocal = (date) => date.toLocaleString()) {
  const text = String(updatedAt ?? '');
  const time = ISO_DATE.test(text) ? Date.parse(text) : Number.NaN;
  return Number.isNaN(time) ? text : toLocal(new Date(time));
}

// The small line under an entry's title.
export function entryDetailText(entry, toLocal) {
  if (entry.error) return entry.error;
  if (entry.recovery) return RECOVERY_AVAILABLE;
  return updatedAtText(entry.updatedAt, toLocal);
}

function entryRowHtml(entry, toLocal) {
  const hasId = typeof entry.id === 'string';
  const idAttribute = hasId ? ` data-id="${escapeHtml(entry.id)}"` : '';
  const title = escapeHtml(entry.title);
  const open = `<button type="button" class="saved-graph-open" data-action="open-local-graph"${idAttribute}`
    + `${entry.error ? ' disabled' : ''}><span class="saved-graph-title">${title}</span>`
    + `<small class="saved-graph-detail">${escapeHtml(entryDetailText(entry, toLocal))}</small></button>`;
  const remove = hasId
    ? `<button type="button" class="danger-button" data-action="delete-local-graph"${idAttribute} aria-label="Delete ${title}">Delete</button>`
    : '';
  return `<li class="saved-graph-row">${open}${remove}</li>`;
}

// The list of saved graphs in the order the back end gave them.
export function savedGraphsHtml(entries, toLocal) {
  if (entries.length === 0) return `<p class="dialog-note">${NO_SAVED_GRAPHS}</p>`;
  return `<ul class="saved-graph-list">${entries.map((entry) => entryRowHtml(entry, toLocal)).join('')}</ul>`;
}

// The question before a saved graph is deleted; `openGraph` says whether
// it is the graph open in the editor.
export function deleteConfirmationHtml(entry, { openGraph }) {
  return `<p class="delete-graph-question">Delete <b>${escapeHtml(entry.title)}</b> from saved graphs on this computer?</p>`
    + `<p class="dialog-note">${DELETE_NOTE}${openGraph ? CLOSES_OPEN_GRAPH : ''}</p>`
    + '<p id="delete-graph-error" class="form-error" role="alert"></p>'
    + '<div class="dialog-actions"><button type="button" data-action="cancel-delete-graph">Cancel</button>'
    + '<button type="button" class="danger-button" data-action="confirm-delete-graph">Delete graph</button></div>';
}
