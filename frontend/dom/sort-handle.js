import { escapeHtml } from './escape.js';

const HANDLE_TITLE = 'Drag to reorder, or use the up and down arrow keys';

// The grip of a row of a sortable list: dragged, or moved by the arrow keys
// while it has the focus.
export function sortHandleHtml(label, title = HANDLE_TITLE) {
  return `<span class="sort-handle" data-sort-handle draggable="true" tabindex="0" role="button"`
    + ` aria-label="${escapeHtml(label)}" title="${escapeHtml(title)}">⠿</span>`;
}
