import { inputField, textareaField } from '../forms/fields.js';

export function applyFileDetails(attachment, data) {
  const name = String(data.get('name') ?? '').trim();
  if (name === '') throw new Error('Give this file a display name.');
  const description = String(data.get('description') ?? '').trim();
  attachment.name = name;
  if (description === '') delete attachment.description;
  else attachment.description = description;
  attachment.source = String(data.get('source') ?? '').trim();
}

export function openFileDetails(editor, id) {
  const attachment = editor.view.state.graph.attachments.find((candidate) => candidate.id === id);
  if (!attachment) return null;
  return editor.forms.openFormDialog({
    title: 'File details',
    kicker: 'ATTACHMENT / METADATA',
    fieldsHtml: inputField('name', 'Display name', attachment.name, { required: true })
      + textareaField('description', 'Description (optional)', attachment.description ?? '')
      + inputField('source', 'Source or provenance', attachment.source ?? ''),
    fullRedraw: false,
    onSubmit(data) {
      applyFileDetails(attachment, data);
      editor.markChanged();
    },
  });
}
