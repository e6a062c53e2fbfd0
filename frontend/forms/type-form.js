import { inputField, selectField } from './fields.js';
import { bindSizeFields, sizeFieldsHtml } from './size-fields.js';
import {
  NEW_TYPE_COLOR, NEW_TYPE_SHAPE, NEW_TYPE_SIZE, applyTypeForm, readTypeForm, typesOf,
} from './types-model.js';
import { bindVisualEditor, visualFieldsHtml } from './visual-editor.js';

const SHAPE_OPTIONS = [['circle', 'Circle'], ['diamond', 'Diamond'], ['square', 'Square']];
const DIRECTION_OPTIONS = [['true', 'Directed →'], ['false', 'Undirected —']];

function typeFieldsHtml(kind, type) {
  const name = inputField('label', 'Type name', type?.label ?? '', { required: true, maxlength: 60 });
  const color = inputField('color', 'Color', type?.color ?? NEW_TYPE_COLOR, { type: 'color' });
  if (kind === 'edge') return name + color + selectField('directed', 'Direction', DIRECTION_OPTIONS, String(type?.directed ?? true));
  // An image keeps its own colours: the colour hides while one is chosen.
  return `${name}<div data-color-controls>${color}</div>` + selectField('shape', 'Shape', SHAPE_OPTIONS, type?.shape ?? NEW_TYPE_SHAPE)
    + visualFieldsHtml(type?.visual) + sizeFieldsHtml(type?.size ?? NEW_TYPE_SIZE, { typeEditor: true });
}

function bindNodeTypeForm(form, type) {
  const { elements } = form;
  const visualEditor = bindVisualEditor(form, {
    visual: type?.visual,
    shapeName: 'shape',
    getAppearance: () => ({ size: Number(elements['appearance-size'].value), shape: elements.shape.value, color: elements.color.value }),
  });
  bindSizeFields(form, { onChange: () => visualEditor.sync() });
  return visualEditor;
}

// The form of a node type or a link type (kind "node" or "edge"), new
// without an id.
export function openTypeForm(editor, kind, id = null) {
  const graph = editor.view.state.graph;
  const type = id ? typesOf(graph, kind).find((candidate) => candidate.id === id) ?? null : null;
  let visualEditor = null;
  const form = editor.forms.openFormDialog({
    title: type ? 'Edit type' : 'Add a type',
    kicker: kind === 'node' ? 'CONFIGURATION / NODE' : 'CONFIGURATION / RELATIONSHIP',
    fieldsHtml: typeFieldsHtml(kind, type),
    onSubmit(data) {
      applyTypeForm(graph, kind, type, readTypeForm(kind, data, () => visualEditor.value()));
      editor.markChanged();
    },
  });
  if (kind === 'node') visualEditor = bindNodeTypeForm(form, type);
  return form;
}
