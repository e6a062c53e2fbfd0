import { defaultNodeSize } from '../model/constants.js';
import { defaultEventType } from '../model/event-type.js';
import { effectiveAppearance } from '../model/graph.js';
import { isPlainObject } from '../model/values.js';
import { checkboxField, inputField, selectField, textareaField } from './fields.js';
import { applyNodeForm, nodeNotesText, readNodeForm } from './node-form-model.js';
import { selectSavedItem } from './saved-item.js';
import { bindSizeFields, sizeFieldsHtml } from './size-fields.js';
import { bindVisualEditor, visualFieldsHtml } from './visual-editor.js';

const SHAPE_OPTIONS = [['', 'Use node type shape'], ['circle', 'Circle'], ['diamond', 'Diamond'], ['square', 'Square']];

function appearanceSectionHtml(own, type) {
  const hasOwn = (key) => Object.hasOwn(own, key);
  return '<section class="form-section"><h3 class="form-section-title">NODE APPEARANCE</h3>'
    + visualFieldsHtml(own.visual, { offerReset: true })
    + sizeFieldsHtml(hasOwn('size') ? own.size : (type?.size ?? defaultNodeSize), { inherit: !hasOwn('size') })
    + selectField('appearance-shape', 'Shape', SHAPE_OPTIONS, hasOwn('shape') ? own.shape : '')
    + '<div class="color-controls" data-color-controls>'
    + '<p class="type-color-line">Type default color <span class="type-swatch" data-type-swatch></span> <span data-type-color></span></p>'
    + inputField('appearance-color', 'Node color', hasOwn('color') ? own.color : type?.color, { type: 'color' })
    + checkboxField('inherit-color', 'Use type default color', !hasOwn('color'))
    + '</div></section>';
}

// The form's live behaviour: the name label, the type colour and size and
// the visual preview follow the chosen type; colour and its inherit box
// follow each other.
function bindNodeForm(form, graph, { startType, ownVisual }) {
  const eventTypeId = defaultEventType(graph);
  const { elements } = form;
  const chosenType = () => graph.nodeTypes.find((type) => type.id === elements.typeId.value) ?? startType;
  const nameLabel = elements.label.closest('.field').querySelector('span');
  const color = elements['appearance-color'];
  const inheritColor = elements['inherit-color'];
  const formShape = () => elements['appearance-shape'].value;

  const visualEditor = bindVisualEditor(form, {
    visual: ownVisual,
    inherit: true,
    shapeName: 'appearance-shape',
    getAppearance() {
      const type = chosenType();
      const base = effectiveAppearance(null, type);
      return { ...base, shape: formShape() || type?.shape, color: inheritColor.checked ? type?.color : color.value };
    },
  });
  const sizeFields = bindSizeFields(form, { getTypeSize: () => chosenType()?.size, onChange: () => visualEditor.sync() });

  function followType() {
    const type = chosenType();
    nameLabel.textContent = type?.id === eventTypeId ? 'Event title' : 'Name or title';
    form.querySelector('[data-type-swatch]').style.setProperty('--swatch', type?.color ?? '');
    form.querySelector('[data-type-color]').textContent = (type?.color ?? '').toUpperCase();
    if (inheritColor.checked && type) color.value = type.color;
    sizeFields.sync();
  }

  color.addEventListener('input', () => { inheritColor.checked = false; });
  inheritColor.addEventListener('change', () => {
    if (inheritColor.checked && chosenType()) color.value = chosenType().color;
  });
  elements.typeId.addEventListener('change', followType);
  followType();
  return visualEditor;
}

// The node form: a new node in the editor dialog, or a node of the graph
// (in the detail dialog when inDetail).
export function openNodeForm(editor, node = null, { inDetail = false } = {}) {
  const { view } = editor;
  const graph = view.state.graph;
  const startType = (node && view.nodeType(node)) ?? graph.nodeTypes[0];
  const own = isPlainObject(node?.appearance) ? node.appearance : {};
  const fieldsHtml = selectField('typeId', 'Node type', graph.nodeTypes.map((type) => [type.id, type.label]), startType?.id)
    + inputField('label', 'Name or title', node?.label ?? '', { required: true, maxlength: 160 })
    + textareaField('notes', 'Notes', nodeNotesText(node))
    + editor.revealFieldsHtml('node', node)
    + appearanceSectionHtml(own, startType);
  let visualEditor = null;
  const form = editor.forms.openFormDialog({
    title: node ? `Edit ${node.label}` : 'Add a node',
    fieldsHtml,
    inDetail,
    movable: true,
    onSubmit(data) {
      const values = readNodeForm(data, visualEditor.value);
      const writeReveal = editor.readRevealFields(data, 'node');
      const saved = applyNodeForm(graph, node, values);
      writeReveal(saved);
      selectSavedItem(editor, 'node', saved.id);
    },
  });
  visualEditor = bindNodeForm(form, graph, { startType, ownVisual: own.visual });
  editor.bindRevealFields(form, 'node');
  return form;
}
