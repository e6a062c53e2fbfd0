import { makeDialogMovable } from '../dom/movable-dialog.js';
import { dialogHeadHtml, formActionsHtml } from './dialog-markup.js';

// The two homes of a form: the editor dialog, and the detail dialog with its
// supporting area between the form and its buttons.
const TARGETS = {
  editor: {
    dialogId: 'editor-dialog', bodyId: 'dialog-body', formId: 'editor-form', errorId: 'dialog-error',
    closeAction: 'close-dialog', closeLabel: 'Close dialog',
  },
  detail: {
    dialogId: 'detail-dialog', bodyId: 'detail-content', formId: 'detail-form', errorId: 'detail-error',
    closeAction: 'close-detail', closeLabel: 'Close details',
  },
};

const FIRST_FIELD = 'input:not([type="hidden"]), select, textarea';

// The form framework: one form (or list) at a time in either dialog.
// beforeOpen runs before anything is shown; afterSave({ inDetail,
// fullRedraw }) after a submit handler returned.
export function createFormDialogs({ doc, isPresenting, beforeOpen, afterSave }) {
  // Fills the dialog; an open dialog is reused, a moved one keeps its place.
  function show(target, html, movable) {
    const dialog = doc.getElementById(target.dialogId);
    const body = doc.getElementById(target.bodyId);
    beforeOpen();
    body.innerHTML = html;
    const keepsPlace = dialog.open && movable && dialog.classList.contains('movable-dialog');
    if (!keepsPlace) makeDialogMovable(dialog, movable);
    if (!dialog.open) dialog.showModal();
    return body;
  }

  // A list or notice in the editor dialog: the same head, no form; a
  // question that must be answered has no close button.
  function openEditorContent({ title, kicker = '', bodyHtml, closable = true }) {
    const target = TARGETS.editor;
    const head = dialogHeadHtml({ title, kicker, ...target, closeAction: closable ? target.closeAction : null });
    return show(target, head + bodyHtml, false);
  }

  function openFormDialog({
    title, kicker = '', fieldsHtml, onSubmit, inDetail = false, fullRedraw = true, movable = inDetail,
    submitLabel = 'Save changes',
  }) {
    const target = inDetail ? TARGETS.detail : TARGETS.editor;
    const support = inDetail ? '<div id="detail-support" class="detail-support"></div>' : '';
    const body = show(target, dialogHeadHtml({ title, kicker, movable, ...target })
      + `<form id="${target.formId}" class="editor-form">`
      + `<p id="${target.errorId}" class="form-error" role="alert"></p>${fieldsHtml}</form>`
      + `${support}${formActionsHtml({ ...target, submitLabel })}`, movable);
    const form = body.querySelector('form');
    const errorLine = form.querySelector('.form-error');
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      if (isPresenting()) return;
      try {
        onSubmit(new FormData(form), form);
      } catch (error) {
        errorLine.textContent = error?.message ?? String(error);
        return;
      }
      afterSave({ inDetail, fullRedraw });
    });
    form.querySelector(FIRST_FIELD)?.focus();
    return form;
  }

  return { openFormDialog, openEditorContent };
}
