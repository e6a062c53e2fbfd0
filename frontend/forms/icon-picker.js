import { escapeHtml } from '../dom/escape.js';
import { iconNames, iconSvg, searchIcons } from '../icons/catalog.js';

const NO_MATCH = 'No icons match. Try another name.';

export function iconCountText(count) {
  return count === 0 ? NO_MATCH : `${count} icons`;
}

function iconButtonHtml(name, color, current) {
  return `<button type="button" class="icon-choice" data-icon="${escapeHtml(name)}" aria-pressed="${name === current}"`
    + ` title="${escapeHtml(name)}">${iconSvg(name, color)}<span>${escapeHtml(name)}</span></button>`;
}

function pickerHtml(color, current) {
  return '<div class="dialog-head"><h2>Choose an icon</h2>'
    + '<button type="button" class="icon-button" data-picker-close aria-label="Close icon picker">×</button></div>'
    + '<label class="field"><span>Search icons by name</span>'
    + '<input type="search" placeholder="e.g. car" autocomplete="off" data-picker-search></label>'
    + '<p class="icon-count" role="status" data-picker-count></p>'
    + `<div class="icon-grid" data-picker-grid>${iconNames.map((name) => iconButtonHtml(name, color, current)).join('')}</div>`
    + '<div class="dialog-actions"><button type="button" data-picker-close>Cancel</button></div>';
}

// The icon picker: a modal dialog made for the occasion and removed when it
// closes. Every icon is drawn once; a search only hides the ones that do not
// match, which keeps each keystroke cheap.
export function openIconPicker({ current = null, color = 'currentColor', onPick, returnFocus = null, doc = document }) {
  const dialog = doc.createElement('dialog');
  dialog.className = 'icon-picker';
  dialog.setAttribute('aria-label', 'Choose an icon');
  dialog.innerHTML = pickerHtml(color, current);
  const search = dialog.querySelector('[data-picker-search]');
  const count = dialog.querySelector('[data-picker-count]');
  const grid = dialog.querySelector('[data-picker-grid]');
  const buttons = [...grid.children];

  function showMatches() {
    const matches = new Set(searchIcons(search.value));
    for (const button of buttons) button.hidden = !matches.has(button.dataset.icon);
    count.textContent = iconCountText(matches.size);
    grid.scrollTop = 0;
  }

  const actions = {
    close: () => dialog.close(),
    pick(button) {
      dialog.close();
      onPick(button.dataset.icon);
    },
  };
  dialog.addEventListener('click', (event) => {
    const icon = event.target.closest('[data-icon]');
    if (icon) actions.pick(icon);
    else if (event.target.closest('[data-picker-close]')) actions.close();
  });
  // Keys typed in the picker are its own, never the page's shortcuts.
  dialog.addEventListener('keydown', (event) => event.stopPropagation());
  search.addEventListener('input', showMatches);
  dialog.addEventListener('close', () => {
    dialog.remove();
    returnFocus?.focus();
  });
  doc.body.append(dialog);
  showMatches();
  dialog.showModal();
  search.focus();
  return dialog;
}
