import { escapeHtml } from '../dom/escape.js';
import { iconSvg, searchIcons } from '../icons/catalog.js';
import { gridWindow } from './icon-grid-window.js';

const NO_MATCH = 'No icons match. Try another name.';

export function iconCountText(count) {
  return count === 0 ? NO_MATCH : `${count} icons`;
}

function iconButtonHtml(name, color, current) {
  return `<button type="button" class="icon-choice" data-icon="${escapeHtml(name)}" aria-pressed="${name === current}"`
    + ` title="${escapeHtml(name)}">${iconSvg(name, color)}<span>${escapeHtml(name)}</span></button>`;
}

const PICKER_HTML = '<div class="dialog-head"><h2>Choose an icon</h2>'
  + '<button type="button" class="icon-button" data-picker-close aria-label="Close icon picker">×</button></div>'
  + '<label class="field"><span>Search icons by name</span>'
  + '<input type="search" placeholder="e.g. car" autocomplete="off" data-picker-search></label>'
  + '<p class="icon-count" role="status" data-picker-count></p>'
  + '<div class="icon-grid" data-picker-grid><div class="icon-grid-space"><div class="icon-grid-window"></div></div></div>'
  + '<div class="dialog-actions"><button type="button" data-picker-close>Cancel</button></div>';

// The icon picker: a modal dialog made for the occasion and removed when it
// closes. Its grid draws only the icons in view, so that opening it and
// each keystroke stay quick over the whole catalogue.
export function openIconPicker({ current = null, color = 'currentColor', onPick, returnFocus = null, doc = document }) {
  const dialog = doc.createElement('dialog');
  dialog.className = 'icon-picker';
  dialog.setAttribute('aria-label', 'Choose an icon');
  dialog.innerHTML = PICKER_HTML;
  const search = dialog.querySelector('[data-picker-search]');
  const count = dialog.querySelector('[data-picker-count]');
  const grid = dialog.querySelector('[data-picker-grid]');
  const space = grid.querySelector('.icon-grid-space');
  const shown = grid.querySelector('.icon-grid-window');
  let matches = [];
  let frame = 0;

  function drawInView() {
    frame = 0;
    const view = gridWindow({ count: matches.length, width: grid.clientWidth, height: grid.clientHeight, scrollTop: grid.scrollTop });
    space.style.height = `${view.totalHeight}px`;
    shown.style.top = `${view.top}px`;
    shown.style.setProperty('--columns', String(view.columns));
    shown.innerHTML = matches.slice(view.start, view.end).map((name) => iconButtonHtml(name, color, current)).join('');
  }

  function showMatches() {
    matches = searchIcons(search.value);
    count.textContent = iconCountText(matches.length);
    grid.scrollTop = 0;
    drawInView();
  }

  dialog.addEventListener('click', (event) => {
    const icon = event.target.closest('[data-icon]');
    if (icon) {
      dialog.close();
      onPick(icon.dataset.icon);
    } else if (event.target.closest('[data-picker-close]')) {
      dialog.close();
    }
  });
  // Keys typed in the picker are its own, never the page's shortcuts. The
  // web view's search field keeps Escape for itself, so the picker closes
  // on it here rather than through the dialog's own cancel.
  dialog.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key !== 'Escape') return;
    event.preventDefault();
    dialog.close();
  });
  search.addEventListener('input', showMatches);
  grid.addEventListener('scroll', () => {
    if (!frame) frame = requestAnimationFrame(drawInView);
  }, { passive: true });
  dialog.addEventListener('close', () => {
    cancelAnimationFrame(frame);
    dialog.remove();
    returnFocus?.focus();
  });
  doc.body.append(dialog);
  dialog.showModal();
  showMatches();
  search.focus();
  return dialog;
}
