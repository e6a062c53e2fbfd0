import { escapeHtml } from '../dom/escape.js';

// The labelled fields every form is made of. Values and labels are graph
// text, so everything goes in escaped.

// Attribute text from a name → value table: true writes the bare name,
// false, null and undefined write nothing.
export function attributesHtml(attributes = {}) {
  return Object.entries(attributes)
    .filter(([, value]) => value !== false && value !== null && value !== undefined)
    .map(([name, value]) => (value === true ? ` ${escapeHtml(name)}` : ` ${escapeHtml(name)}="${escapeHtml(value)}"`))
    .join('');
}

function fieldHtml(label, controlHtml, afterHtml = '') {
  return `<label class="field"><span>${escapeHtml(label)}</span>${controlHtml}${afterHtml}</label>`;
}

export function inputField(name, label, value, attributes = {}) {
  return fieldHtml(label, `<input${attributesHtml({ type: 'text', ...attributes, name, value: value ?? '' })}>`);
}

export function textareaField(name, label, value, help = '') {
  const helpHtml = help ? `<small class="field-help">${escapeHtml(help)}</small>` : '';
  return fieldHtml(label, `<textarea name="${escapeHtml(name)}" rows="4">${escapeHtml(value)}</textarea>`, helpHtml);
}

// options: [value, label] pairs, optionally with a third member of option
// attributes ({ disabled: true }).
export function selectField(name, label, options, selected, attributes = {}) {
  const optionHtml = options.map(([value, text, extra = {}]) => `<option${attributesHtml({
    ...extra, value, selected: value === selected,
  })}>${escapeHtml(text)}</option>`).join('');
  return fieldHtml(label, `<select${attributesHtml({ ...attributes, name })}>${optionHtml}</select>`);
}

export function checkboxField(name, label, checked, afterHtml = '') {
  return `<label class="check-field"><input${attributesHtml({ type: 'checkbox', name, checked })}>`
    + ` <span>${escapeHtml(label)}</span>${afterHtml}</label>`;
}
