import { escapeHtml } from '../dom/escape.js';
import { sortHandleHtml } from '../dom/sort-handle.js';
import { makeSortable } from '../dom/sortable.js';
import { pointCountText } from '../navigation/navigation-texts.js';
import { FIRST_STATUS, createPlanEditor } from './plan-model.js';

// The presentation plan editor: the plan as a strip of numbered points at
// the top, every item that can become a point below. All edits work on a
// working copy that only "Save changes" hands to onSave.
const HANDLE_TITLE = 'Drag to reorder, or use the arrow keys';
const ADD_TITLE = 'Add as the last navigation point';
const LIBRARY_NOTE = 'Expand a caret to see attachments. An attachment point opens its parent automatically.';

const countOf = (count, one, many) => `${count} ${count === 1 ? one : many}`;

function headHtml() {
  return '<div class="dialog-head"><div class="dialog-title"><span class="dialog-kicker">PLAN YOUR PRESENTATION</span>'
    + '<h2 id="planner-title">Presentation Planning</h2></div>'
    + '<button type="button" class="icon-button" data-planner="close" aria-label="Close Presentation Planning">×</button></div>';
}

function addButton(choice, label) {
  return `<button type="button" class="planner-add" data-planner="add" data-choice="${choice}"`
    + ` aria-label="${escapeHtml(`Add ${label}`)}" title="${ADD_TITLE}">Add</button>`;
}

function fileRowHtml(choice, entry, { label, symbol }) {
  const note = entry.attachment.description || 'Attachment';
  return `<li class="planner-row planner-file">${symbol(entry.step)}<span class="planner-row-text">`
    + `<span class="planner-row-label">${escapeHtml(entry.attachment.name)}</span><small>${escapeHtml(note)}</small></span>`
    + `${addButton(choice, label(entry.step))}</li>`;
}

// An item row, with its expand button and hidden file rows when it has files.
function itemRowHtml(choices, choice, texts) {
  const { step, files } = choices[choice];
  const label = texts.label(step);
  const expand = files.length > 0
    ? `<button type="button" class="planner-expand" data-planner="expand" data-choice="${choice}" aria-expanded="false"`
      + ` aria-label="${escapeHtml(`Attachments for ${label}`)}"><span class="planner-caret" aria-hidden="true">▸</span>`
      + ` ${countOf(files.length, 'file', 'files')}</button>`
    : '';
  const fileRows = files.length > 0
    ? `<ul class="planner-files" data-files-of="${choice}" hidden>${files.map((entry, at) => fileRowHtml(choice + 1 + at, entry, texts))
      .join('')}</ul>`
    : '';
  return `<li class="planner-item"><div class="planner-row">${texts.symbol(step)}`
    + `<span class="planner-row-label" title="${escapeHtml(label)}">${escapeHtml(label)}</span>`
    + `${expand}${addButton(choice, label)}</div>${fileRows}</li>`;
}

function librarySectionHtml(heading, empty, choices, kind, texts) {
  const rows = choices.map((choice, index) => [choice, index]).filter(([choice]) => choice.step.kind === kind && choice.files);
  const body = rows.length > 0
    ? `<ul class="planner-items">${rows.map(([, index]) => itemRowHtml(choices, index, texts)).join('')}</ul>`
    : `<p class="planner-empty">${empty}</p>`;
  return `<h4 class="planner-heading">${heading} · ${rows.length}</h4>${body}`;
}

function libraryHtml(choices, texts) {
  const graphLabel = texts.label(choices[0].step);
  return `<section class="planner-library" aria-label="Presentation items"><p class="dialog-note">${LIBRARY_NOTE}</p>`
    + `<div class="planner-row">${texts.symbol(choices[0].step)}<span class="planner-row-label">${escapeHtml(graphLabel)}</span>`
    + `${addButton(0, graphLabel)}</div>`
    + librarySectionHtml('NODES', 'No nodes yet.', choices, 'node', texts)
    + librarySectionHtml('LINKS', 'No links yet.', choices, 'edge', texts)
    + '</section>';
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

function dialogHtml(choices, texts) {
  return headHtml()
    + '<div class="planner-strip-head"><h3>Navigation points</h3> <span class="planner-count" data-planner-count></span></div>'
    + '<ol id="navigation-step-list" class="navigation-step-list" aria-label="Navigation points"></ol>'
    + `<p id="navigation-edit-status" class="navigation-edit-status" role="status" aria-live="polite">${FIRST_STATUS}</p>`
    + libraryHtml(choices, texts)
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
  dialog.innerHTML = dialogHtml(plan.choices, texts);
  const strip = dialog.querySelector('#navigation-step-list');
  const status = dialog.querySelector('#navigation-edit-status');
  const firstAdd = () => dialog.querySelector('[data-planner="add"]');

  function renderStrip() {
    strip.innerHTML = plan.steps.length > 0
      ? plan.steps.map((step, index) => pointHtml(step, index, texts)).join('')
      : '<li class="navigation-step-empty">No navigation points yet.</li>';
    dialog.querySelector('[data-planner-count]').textContent = pointCountText(plan.steps.length);
  }

  const focusTargets = {
    'last-point': () => strip.lastElementChild?.scrollIntoView({ block: 'nearest', inline: 'nearest' }),
    'first-add': () => firstAdd()?.focus(),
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

  function toggleFiles(button) {
    const expanded = button.getAttribute('aria-expanded') !== 'true';
    button.setAttribute('aria-expanded', String(expanded));
    const files = dialog.querySelector(`[data-files-of="${button.dataset.choice}"]`);
    if (files) files.hidden = !expanded;
  }

  const actions = {
    add: (button) => show(plan.add(Number(button.dataset.choice))),
    remove: (button) => show(plan.remove(Number(button.dataset.index))),
    expand: toggleFiles,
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
    listening.abort();
    onClose?.();
  }, { signal, once: true });

  renderStrip();
  if (!dialog.open) dialog.showModal();
  firstAdd()?.focus();
  return dialog;
}
