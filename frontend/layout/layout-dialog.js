import { escapeHtml } from '../dom/escape.js';
import { checkboxField, selectField } from '../forms/fields.js';
import { applyAutoLayout, layoutAllowed } from './apply-layout.js';
import { spacingOfFactor } from './auto-layout.js';

const ALGORITHM_OPTIONS = [['force', 'Force'], ['circle', 'Circle'], ['hierarchy', 'Hierarchy']];
const SPACING_OPTIONS = [['compact', 'Compact'], ['normal', 'Normal'], ['spacious', 'Spacious']];
const DESCRIPTIONS = {
  force: 'Connected nodes pull together; other nodes spread apart.',
  circle: 'Places nodes around a circle.',
  hierarchy: 'Directed links flow from left to right. Cycles share a column; undirected links do not set the order.',
};
const ONLY_2D = 'Circle, Hierarchy, and crossing reduction are available in 2D.';
const UNTANGLE_HINT = 'Tries to untangle links. Some crossings may remain.';

function layoutFieldsHtml(in3D, last, spacing) {
  const algorithms = in3D ? ALGORITHM_OPTIONS.slice(0, 1) : ALGORITHM_OPTIONS;
  const algorithm = in3D ? 'force' : last.algorithm;
  const extra = in3D ? `<p class="field-help">${ONLY_2D}</p>`
    : checkboxField('reduce-crossings', 'Reduce line crossings', last.reduceCrossings)
      + `<p class="field-help">${UNTANGLE_HINT}</p>`;
  return selectField('algorithm', 'Layout', algorithms, algorithm)
    + `<p class="field-help" data-layout-description>${escapeHtml(DESCRIPTIONS[algorithm] ?? '')}</p>`
    + selectField('spacing', 'Spacing', SPACING_OPTIONS, spacing) + extra;
}

// The "Auto layout" dialog for the current view mode.
export function openAutoLayoutDialog(editor) {
  const { view, state } = editor;
  if (!layoutAllowed(view.state)) return null;
  const in3D = view.state.viewMode === '3d';
  const last = state.autoLayoutOptions;
  const spacing = in3D ? spacingOfFactor(view.state.graph3dSpacing) ?? 'normal' : last.spacing;
  const form = editor.forms.openFormDialog({
    title: 'Auto layout',
    kicker: `${view.state.viewMode.toUpperCase()} / LAYOUT`,
    fieldsHtml: layoutFieldsHtml(in3D, last, spacing),
    submitLabel: 'Apply layout',
    fullRedraw: false,
    onSubmit(data) {
      applyAutoLayout(editor, {
        algorithm: data.get('algorithm'),
        spacing: data.get('spacing'),
        reduceCrossings: data.get('reduce-crossings') !== null,
      });
    },
  });
  const description = form.querySelector('[data-layout-description]');
  form.elements.algorithm.addEventListener('change', () => {
    description.textContent = DESCRIPTIONS[form.elements.algorithm.value] ?? '';
  });
  return form;
}

export function layoutActions(editor) {
  return { 'auto-layout': () => openAutoLayoutDialog(editor) };
}
