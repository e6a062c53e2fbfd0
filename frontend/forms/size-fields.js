import { defaultNodeSize, maxNodeSize, minNodeSize } from '../model/constants.js';
import { checkboxField } from './fields.js';

const RANGE = `min="${minNodeSize}" max="${maxNodeSize}" step="1"`;

// The size of a node (with "Use type default size", ticked when it inherits)
// or the default size of a node type.
export function sizeFieldsHtml(size, { inherit = false, typeEditor = false } = {}) {
  const label = typeEditor ? 'Default size (8–36)' : 'Size (8–36)';
  const sliderLabel = typeEditor ? 'Default node size' : 'Node size';
  const inheritBox = typeEditor ? ''
    : checkboxField('inherit-size', 'Use type default size', inherit, ' <span data-type-size></span>');
  return `<div class="size-fields"><label class="field"><span>${label}</span>`
    + `<input type="number" name="appearance-size" ${RANGE} required value="${Number(size)}"></label>`
    + `<div class="size-slider"><span>Smaller</span><input type="range" ${RANGE} value="${Number(size)}"`
    + ` aria-label="${sliderLabel}" data-size-slider><span>Larger</span></div>${inheritBox}</div>`;
}

// Keeps the number, the slider and the inherit box in step; answers sync.
export function bindSizeFields(form, { getTypeSize = () => defaultNodeSize, onChange = () => {} } = {}) {
  const number = form.elements['appearance-size'];
  const slider = form.querySelector('[data-size-slider]');
  const inherit = form.elements['inherit-size'];
  const typeSizeText = form.querySelector('[data-type-size]');

  function sync() {
    const typeSize = getTypeSize() ?? defaultNodeSize;
    if (inherit?.checked) number.value = String(typeSize);
    const size = Number(number.value);
    if (Number.isInteger(size) && size >= minNodeSize && size <= maxNodeSize) slider.value = String(size);
    if (typeSizeText) typeSizeText.textContent = `(${typeSize})`;
    onChange();
  }

  number.addEventListener('input', () => {
    if (inherit) inherit.checked = false;
    sync();
  });
  slider.addEventListener('input', () => {
    if (inherit) inherit.checked = false;
    number.value = slider.value;
    sync();
  });
  inherit?.addEventListener('change', sync);
  sync();
  return { sync };
}
