import { navigationCount, nextStepLabel } from './navigation-texts.js';

// The footer's Restart, Previous, step count and Next controls, and the
// states that follow the current step.
const ICONS = {
  restart: 'M3 10a9 9 0 1 1 2.6 8.4M3 4v6h6',
  previous: 'M5 4v16M19 4 7 12l12 8Z',
  next: 'M19 4v16M5 4l12 8-12 8Z',
};

function icon(path) {
  return '<svg width="18" height="18" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2"'
    + ` stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false"><path d="${path}"/></svg>`;
}

function button(action, label, path, { disabled, primary = false }) {
  const classes = `navigation-button${primary ? ' primary-button' : ''}`;
  return `<button type="button" class="${classes}" data-action="${action}" aria-label="${label}" title="${label}"`
    + `${disabled ? ' disabled' : ''}>${icon(path)}</button>`;
}

// What each control shows at a step (count: the number of steps; index:
// the current step, −1 before the first): disabled states and Next's label.
export function navigationButtonStates(count, index) {
  return {
    restartDisabled: index < 0,
    previousDisabled: index <= 0,
    nextDisabled: index >= count - 1,
    nextLabel: nextStepLabel(index),
  };
}

export function navigationControlsHtml(count, index) {
  const states = navigationButtonStates(count, index);
  return button('navigation-restart', 'Restart plan', ICONS.restart, { disabled: states.restartDisabled })
    + button('navigation-previous', 'Previous step', ICONS.previous, { disabled: states.previousDisabled })
    + `<span id="navigation-step" class="navigation-step-count" aria-hidden="true">${navigationCount(count, index)}</span>`
    + button('navigation-next', states.nextLabel, ICONS.next, { disabled: states.nextDisabled, primary: true });
}
