import { escapeHtml } from '../dom/escape.js';

export const MOVE_TITLE = 'Drag the header to move, or focus this button and use arrow keys (Shift for larger steps).';

// The head of a form or list dialog: kicker, title, "Move" when the dialog
// moves, and the close button with its action unless there is none.
export function dialogHeadHtml({ title, kicker = '', movable = false, closeAction, closeLabel }) {
  const kickerHtml = kicker ? `<span class="dialog-kicker">${escapeHtml(kicker)}</span>` : '';
  const moveHtml = movable
    ? `<button type="button" class="dialog-move quiet-button" title="${escapeHtml(MOVE_TITLE)}">Move</button>` : '';
  const closeHtml = closeAction
    ? `<button type="button" class="icon-button" data-action="${escapeHtml(closeAction)}" aria-label="${escapeHtml(closeLabel)}">×</button>`
    : '';
  return `<div class="dialog-head"><div class="dialog-title">${kickerHtml}`
    + `<h2 title="${escapeHtml(title)}">${escapeHtml(title)}</h2></div>`
    + `<div class="dialog-head-tools">${moveHtml}${closeHtml}</div></div>`;
}

// "Cancel" and the submit button of the form with that id, wherever the
// row stands.
export function formActionsHtml({ closeAction, formId, submitLabel }) {
  return `<div class="dialog-actions"><button type="button" data-action="${escapeHtml(closeAction)}">Cancel</button>`
    + `<button type="submit" class="primary-button" form="${escapeHtml(formId)}">${escapeHtml(submitLabel)}</button></div>`;
}
