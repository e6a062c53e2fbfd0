import { stepLabeler } from '../navigation/navigation-texts.js';
import { mediaKind, previewSymbol } from '../previews/entries.js';
import { mountPlanningDialog } from './planning-dialog.js';
import { stepSymbols } from './step-symbol.js';

function markPlannerButtons(doc, pressed) {
  for (const button of doc.querySelectorAll('[data-action="navigation-edit"]')) {
    button.setAttribute('aria-pressed', String(pressed));
  }
}

// A saved plan replaces the graph's; the presentation starts over from
// the overview.
export function savePlan(editor, graph, steps) {
  graph.navigation = { steps };
  editor.view.returnToNavigationView();
  editor.view.state.navigationIndex = -1;
  editor.markChanged();
  editor.renderAll(false);
}

// The planner for the open graph; its edits stop reaching the graph once
// another graph is open or presentation mode began.
export function openPlanningDialog(editor) {
  const { doc, view } = editor;
  const dialog = doc.getElementById('planning-dialog');
  if (view.state.presentationMode || dialog.open) return;
  editor.pauseTimeline();
  markPlannerButtons(doc, true);
  const graph = view.state.graph;
  mountPlanningDialog(dialog, {
    graph,
    label: stepLabeler(graph),
    symbol: stepSymbols(graph, { fileSymbol: (attachment) => previewSymbol(mediaKind(attachment.mime)) }),
    canEdit: () => !view.state.presentationMode && view.state.graph === graph && dialog.open,
    onSave: (steps) => savePlan(editor, graph, steps),
    onClose: () => markPlannerButtons(doc, false),
  });
}

export function plannerActions(editor) {
  return { 'navigation-edit': () => openPlanningDialog(editor) };
}
