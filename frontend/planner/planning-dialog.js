import { escapeHtml } from '../dom/escape.js';
import { sortHandleHtml } from '../dom/sort-handle.js';
import { makeSortable } from '../dom/sortable.js';
import { countOf, pointCountText } from '../navigation/navigation-texts.js';
import { libraryRows, rowOffsets, rowWindow } from './library-rows.js';
import { FIRST_STATUS, createPlanEditor } from './plan-model.js';

// The presentation plan editor: the plan as a strip of numbered points at
// the top, every item that can become a point below. All edits work on a
// working copy that only "Save changes" hands to onSave.
const HANDLE_TITLE = 'Drag to reorder, or use the arrow keys';
const ADD_TITLE = 'Add as the last navigation point';
const LIBRARY_NOTE = 'Expand a caret to see attachments. An attachment point opens its parent automatically.';

function headHtml() {
  return '<div class="dialog-head"><div class="dialog-title"><span class="dialog-kicker">PLAN YOUR PRESENTATION</span>'
    + '<h2 id="planner-title">Presentation Planning</h2></div>'
    + '<button type="button" class="icon-button" data-planner="close" aria-label="Close Presentation Planning">×</button></div>';
}

function addButton(choice, label) {
  return `<button type="button" class="planner-add" data-planner="add" data-choice="${choice}"`
    + ` aria-label="${escapeHtml(`Add ${label}`)}" title="${ADD_TITLE}">Add</button>`;
}

// One library row of the given kind (see library-rows.js).
function rowHtml(entry, { choices, texts, expanded }) {
  const open = `<li class="planner-row planner-row-${entry.kind}" data-row="${entry.key}" style="height: ${entry.height}px">`;
  if (entry.kind === 'heading') return `${open}<h4 class="planner-heading">${entry.text}</h4></li>`;
  if (entry.kind === 'empty') return `${open}<p class="planner-empty">${entry.text}</p></li>`;
  const choice = choices[entry.choice];
  const label = texts.label(choice.step);
  if (entry.kind === 'file') {
    const note = choice.attachment.description || 'Attachment';
    return `${open}${texts.symbol(choice.step)}<span class="planner-row-text">`
      + `<span class="planner-row-label">${escapeHtml(choice.attachment.name)}</span><small>${escapeHtml(note)}</small></span>`
      + `${addButton(entry.choice, label)}</li>`;
  }
  const files = choice.files ?? [];
  const expand = files.length > 0
    ? `<button type="button" class="planner-expand" data-planner="expand" data-choice="${entry.choice}"`
      + ` aria-expanded="${expanded.has(entry.choice)}" aria-label="${escapeHtml(`Attachments for ${label}`)}">`
      + `<span class="planner-caret" aria-hidden="true">▸</span> ${countOf(files.length, 'file', 'files')}</button>`
    : '';
  return `${open}${texts.symbol(choice.step)}<span class="planner-row-label" title="${escapeHtml(label)}">${escapeHtml(label)}</span>`
    + `${expand}${addButton(entry.choice, label)}</li>`;
}

// The library of choices, drawn as the rows in view of a scrolling list.
// Rows already drawn are kept in place (never moved), so that the focus
// stays on a button while the list scrolls or an item opens its files.
function createLibrary(dialog, { choices, texts }) {
  const scroller = dialog.querySelector('[data-library-scroll]');
  const space = scroller.firstElementChild;
  const list = space.firstElementChild;
  const template = dialog.ownerDocument.createElement('template');
  const expanded = new Set();
  let rows = [];
  let layout = null;
  let frame = 0;

  function rowElement(entry) {
    template.innerHTML = rowHtml(entry, { choices, texts, expanded });
    return template.content.firstElementChild;
  }

  function draw() {
    cancelAnimationFrame(frame);
    frame = 0;
    const view = rowWindow(rows, layout, { height: scroller.clientHeight, scrollTop: scroller.scrollTop });
    space.style.height = `${view.total}px`;
    list.style.top = `${view.top}px`;
    const wanted = rows.slice(view.start, view.end);
    const keys = new Set(wanted.map((entry) => entry.key));
    for (const element of [...list.children]) if (!keys.has(element.dataset.row)) element.remove();
    const drawn = new Map([...list.children].map((element) => [element.dataset.row, element]));
    let next = list.firstElementChild;
    for (const entry of wanted) {
      const element = drawn.get(entry.key);
      if (element) next = element.nextElementSibling;
      else list.insertBefore(rowElement(entry), next);
    }
  }

  function build() {
    rows = libraryRows(choices, expanded);
    layout = rowOffsets(rows);
    draw();
  }

  const resizing = new ResizeObserver(() => draw());
  scroller.addEventListener('scroll', () => {
    if (!frame) frame = requestAnimationFrame(draw);
  }, { passive: true });
  resizing.observe(scroller);
  build();

  return {
    toggle(button) {
      const choice = Number(button.dataset.choice);
      if (expanded.has(choice)) expanded.delete(choice);
      else expanded.add(choice);
      button.setAttribute('aria-expanded', String(expanded.has(choice)));
      build();
    },
    // The full graph view's "Add", the first row.
    focusFirstAdd() {
      scroller.scrollTop = 0;
      draw();
      list.querySelector('[data-planner="add"]')?.focus();
    },
    destroy() {
      cancelAnimationFrame(frame);
      resizing.disconnect();
    },
  };
}

function pointHtml(step, index, { label, symbol }) {
  const text = label(step);
  const position = index + 1;
  const autoAdvance = step.kind === 'graph'
    ? `<label class="check-field planner-auto"><input type="checkbox" data-planner-auto="${index}"`
      + ` aria-label="Continue automatically from point ${position}"${step.autoAdvance === true ? ' checked' : ''}>`
      + ' <span>Continue automatically</span></label>'
    : '';
  return `<li class="navigation-point" data-sort-row="${index}">`
    + sortHandleHtml(`Reorder point ${position}: ${text}`, HANDLE_TITLE)
    + `<span class="navigation-point-position">${position}</span>${symbol(step)}`
    + `<span class="navigation-point-label" title="${escapeHtml(text)}">${escapeHtml(text)}</span>${autoAdvance}`
    + `<button type="button" class="icon-button" data-planner="remove" data-index="${index}"`
    + ` aria-label="Remove point ${position}">×</button></li>`;
}

function dialogHtml() {
  return headHtml()
    + '<div class="planner-strip-head"><h3>Navigation points</h3> <span class="planner-count" data-planner-count></span></div>'
    + '<ol id="navigation-step-list" class="navigation-step-list" aria-label="Navigation points"></ol>'
    + `<p id="navigation-edit-status" class="navigation-edit-status" role="status" aria-live="polite">${FIRST_STATUS}</p>`
    + `<section class="planner-library" aria-label="Presentation items"><p class="dialog-note">${LIBRARY_NOTE}</p>`
    + '<div class="planner-scroll" data-library-scroll><div class="planner-space"><ul class="planner-window"></ul></div></div></section>'
    + '<div class="dialog-actions planner-actions"><p class="dialog-note">Save changes applies the plan.</p>'
    + '<button type="button" data-planner="cancel">Cancel</button>'
    + '<button type="button" class="primary-button" data-planner="save">Save changes</button></div>';
}

// dialog: #planning-dialog. label(step) and symbol(step) give a step's
// text and symbol markup; canEdit() tells whether edits may still reach the
// graph; onSave(steps) receives the working copy; onClose runs however the
// dialog closes.
export function mountPlanningDialog(dialog, { graph, label, symbol, onSave, onClose, canEdit }) {
  const plan = createPlanEditor({ graph, label, canEdit });
  const texts = { label, symbol };
  const listening = new AbortController();
  dialog.innerHTML = dialogHtml();
  const strip = dialog.querySelector('#navigation-step-list');
  const status = dialog.querySelector('#navigation-edit-status');

  function renderStrip() {
    strip.innerHTML = plan.steps.length > 0
      ? plan.steps.map((step, index) => pointHtml(step, index, texts)).join('')
      : '<li class="navigation-step-empty">No navigation points yet.</li>';
    dialog.querySelector('[data-planner-count]').textContent = pointCountText(plan.steps.length);
  }

  const focusTargets = {
    'last-point': () => strip.lastElementChild?.scrollIntoView({ block: 'nearest', inline: 'nearest' }),
    'first-add': () => library.focusFirstAdd(),
    remove: ({ index }) => strip.querySelector(`[data-planner="remove"][data-index="${index}"]`)?.focus(),
    'auto-advance': ({ index }) => strip.querySelector(`[data-planner-auto="${index}"]`)?.focus(),
  };

  // An edit's outcome: the strip drawn again, its status read out, the
  // focus moved; a refused edit (null) changes nothing.
  function show(outcome) {
    if (!outcome) return;
    renderStrip();
    status.textContent = outcome.status;
    if (outcome.focus) focusTargets[outcome.focus.kind](outcome.focus);
  }

  const actions = {
    add: (button) => show(plan.add(Number(button.dataset.choice))),
    remove: (button) => show(plan.remove(Number(button.dataset.index))),
    expand: (button) => {
      if (canEdit()) library.toggle(button);
    },
    save: () => {
      if (!canEdit()) return;
      onSave(plan.steps);
      dialog.close();
    },
    cancel: () => dialog.close(),
    close: () => dialog.close(),
  };

  const { signal } = listening;
  dialog.addEventListener('click', (event) => {
    const button = event.target.closest?.('[data-planner]');
    if (button && dialog.contains(button)) actions[button.dataset.planner]?.(button);
  }, { signal });
  strip.addEventListener('change', (event) => {
    const box = event.target.closest?.('[data-planner-auto]');
    if (!box) return;
    const outcome = plan.setAutoAdvance(Number(box.dataset.plannerAuto), box.checked);
    if (outcome) show(outcome);
    else box.checked = !box.checked;
  }, { signal });
  const stopSorting = makeSortable(strip, (from, to) => show(plan.move(from, to)), canEdit, 'horizontal');
  dialog.addEventListener('close', () => {
    stopSorting();
    library.destroy();
    listening.abort();
    onClose?.();
  }, { signal, once: true });

  renderStrip();
  if (!dialog.open) dialog.showModal();
  const library = createLibrary(dialog, { choices: plan.choices, texts });
  library.focusFirstAdd();
  return dialog;
}
