import { escapeHtml } from '../dom/escape.js';
import { svgElement } from '../dom/svg.js';
import { iconSvg } from '../icons/catalog.js';
import { defaultNodeSize, maxNodeSize, minNodeSize } from '../model/constants.js';
import { nodeVisualSvg } from '../visuals/glyph.js';
import { importNodeImage } from '../visuals/image-import.js';
import { drawnKind } from '../visuals/drawn-kind.js';
import { openIconPicker } from './icon-picker.js';
import { createVisualChoice } from './visual-choice.js';

const KIND_CARDS = [['shape', 'Shape', 'shapes'], ['image', 'Image', 'image'], ['icon', 'Icon', 'star']];
const IMAGE_HINT = 'Drag the size slider to resize the image. Proportions and original colors stay the same. Save changes to apply.';
const PLAIN_HINT = 'Size applies to shapes, icons, and images. Icons use the node color. Save changes to apply.';
const PREVIEW_BOX = 90;

// The "Show node as" fieldset for a visual (or none: a shape).
export function visualFieldsHtml(visual, { offerReset = false } = {}) {
  const checked = visual ? drawnKind(visual) : 'shape';
  const cards = KIND_CARDS.map(([value, label, icon]) => `<label class="visual-kind">`
    + `<input type="radio" name="visual-kind" value="${value}"${value === checked ? ' checked' : ''}>`
    + `<span class="visual-kind-icon" aria-hidden="true">${iconSvg(icon)}</span><span>${escapeHtml(label)}</span></label>`).join('');
  const reset = offerReset ? '<button type="button" class="quiet-button" data-visual-reset hidden>Use node type appearance</button>' : '';
  return `<fieldset class="visual-fields"><legend>Show node as</legend><div class="visual-kinds">${cards}</div>`
    + '<div class="visual-preview-row"><div class="visual-preview" data-visual-preview></div>'
    + '<span class="visual-caption" data-visual-caption></span></div>'
    + '<div class="visual-tools"><button type="button" data-visual-icon>Choose icon…</button>'
    + '<label class="visual-image-chooser" data-visual-image-field><span>Choose image…</span>'
    + '<input type="file" accept="image/*" aria-label="Choose node image" data-visual-image></label>'
    + `${reset}</div><p class="field-hint" data-visual-hint></p>`
    + '<p class="form-error" role="alert" data-visual-error></p></fieldset>';
}

function sizeOf(form) {
  const size = Number(form.elements['appearance-size']?.value);
  return Number.isInteger(size) && size >= minNodeSize && size <= maxNodeSize ? size : defaultNodeSize;
}

function drawPreview(box, appearance, visual, size) {
  const svg = svgElement('svg', { width: PREVIEW_BOX, height: PREVIEW_BOX, viewBox: `${-PREVIEW_BOX / 2} ${-PREVIEW_BOX / 2} ${PREVIEW_BOX} ${PREVIEW_BOX}`, 'aria-hidden': 'true' });
  const group = svgElement('g', { transform: `scale(${size / defaultNodeSize})` });
  group.append(nodeVisualSvg({ ...appearance, visual }));
  svg.append(group);
  box.replaceChildren(svg);
}

function fieldOf(control) {
  return control?.closest('.field') ?? control;
}

// Wires the visual fields of a form. getAppearance gives the effective
// appearance the rest of the form describes; shapeName names the form's
// shape select. Answers { value, sync }.
export function bindVisualEditor(form, { visual, getAppearance, shapeName, inherit = false }) {
  const choice = createVisualChoice({ visual, inherit });
  const part = (name) => form.querySelector(`[data-visual-${name}]`);
  const [preview, caption, iconButton, imageField, imageInput, reset, hint, error] = [
    'preview', 'caption', 'icon', 'image-field', 'image', 'reset', 'hint', 'error'].map(part);
  const radios = [...form.querySelectorAll('input[name="visual-kind"]')];
  const checkedKind = () => radios.find((radio) => radio.checked)?.value ?? 'shape';

  function sync() {
    const appearance = getAppearance();
    const shown = choice.display(checkedKind(), appearance.visual);
    if (choice.inheriting) for (const radio of radios) radio.checked = radio.value === shown.kind;
    drawPreview(preview, appearance, shown.visual, sizeOf(form));
    caption.textContent = shown.caption;
    iconButton.hidden = shown.kind !== 'icon';
    imageField.hidden = shown.kind !== 'image';
    const shapeField = fieldOf(form.elements[shapeName]);
    if (shapeField) shapeField.hidden = shown.kind !== 'shape';
    for (const controls of form.querySelectorAll('[data-color-controls]')) controls.hidden = shown.kind === 'image';
    if (reset) reset.hidden = choice.inheriting;
    hint.textContent = shown.kind === 'image' ? IMAGE_HINT : PLAIN_HINT;
  }

  const clearError = () => { error.textContent = ''; };

  async function importImage(file) {
    const ticket = choice.startImage();
    clearError();
    sync();
    let imported = null;
    try {
      imported = await importNodeImage(file);
    } catch (failure) {
      if (choice.finishImage(ticket, null)) error.textContent = failure.message;
      else return;
    }
    if (imported && !choice.finishImage(ticket, imported)) return;
    imageInput.value = '';
    if (form.isConnected) sync();
  }

  // On input, which reaches the radio before the form's own listener: a
  // sync that still saw the type followed would undo the choice.
  for (const radio of radios) {
    radio.addEventListener('input', () => {
      choice.chooseKind();
      clearError();
      sync();
    });
  }
  reset?.addEventListener('click', () => {
    choice.followType();
    clearError();
    imageInput.value = '';
    sync();
  });
  iconButton.addEventListener('click', () => {
    openIconPicker({
      current: choice.iconName,
      color: getAppearance().color,
      returnFocus: iconButton,
      onPick(name) {
        choice.pickIcon(name);
        clearError();
        sync();
      },
    });
  });
  imageInput.addEventListener('change', () => {
    const file = imageInput.files?.[0];
    if (file) importImage(file);
  });
  form.addEventListener('input', sync);
  form.addEventListener('change', sync);
  sync();
  return { value: () => choice.value(checkedKind()), sync };
}
