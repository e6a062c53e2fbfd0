import { escapeHtml } from '../dom/escape.js';
import { canRemoveType, removeType, typeDetail, typesOf } from './types-model.js';

const EXPLANATION = 'Give this graph its own node and relationship vocabulary. Each relationship type has a color and can be'
  + ' directed or undirected. Types already used by nodes or links cannot be removed until those items are changed or deleted.';
const SECTIONS = [
  ['node', 'NODE TYPES', '＋ Add node type'],
  ['edge', 'RELATIONSHIP TYPES', '＋ Add relationship type'],
];

function typeRowHtml(graph, kind, type) {
  const data = `data-kind="${kind}" data-id="${escapeHtml(type.id)}"`;
  const removable = canRemoveType(graph, kind, type.id);
  return `<li class="type-row"><span class="type-swatch" style="--swatch: ${escapeHtml(type.color)}" aria-hidden="true"></span>`
    + `<span class="type-row-label">${escapeHtml(type.label)}<small> · ${escapeHtml(typeDetail(kind, type))}</small></span>`
    + `<button type="button" data-action="edit-type" ${data}>Edit</button>`
    + `<button type="button" data-action="delete-type" ${data}${removable ? '' : ' disabled title="In use or last type"'}>Remove</button></li>`;
}

export function typesAdminHtml(graph) {
  const sections = SECTIONS.map(([kind, heading, addLabel]) => `<section class="types-section"><h3 class="form-section-title">${heading}</h3>`
    + `<ul class="type-rows">${typesOf(graph, kind).map((type) => typeRowHtml(graph, kind, type)).join('')}</ul>`
    + `<button type="button" data-action="add-type" data-kind="${kind}">${addLabel}</button></section>`).join('');
  return `<p class="dialog-note">${EXPLANATION}</p>${sections}`;
}

export function openTypesAdmin(editor) {
  editor.forms.openEditorContent({ title: 'Graph types', kicker: 'GRAPH / TYPES', bodyHtml: typesAdminHtml(editor.view.state.graph) });
}

// Removes a type that may go; a sidebar filter on it goes back to all.
export function deleteType(editor, kind, id) {
  const { view } = editor;
  if (!removeType(view.state.graph, kind, id)) return;
  const filter = kind === 'node' ? 'typeFilter' : 'linkTypeFilter';
  if (view.state[filter] === id) view.state[filter] = 'all';
  editor.markChanged();
  openTypesAdmin(editor);
  editor.renderAll();
}
