import { detailActions } from '../detail/detail-actions.js';
import { formActions } from '../forms/form-actions.js';
import { layoutActions } from '../layout/layout-dialog.js';
import { plannerActions } from '../planner/open-planner.js';
import { isSidebarCollapsed, toggleSidebar } from './sidebar.js';

// Actions that edit the graph or reach the library: none of them acts in
// presentation mode.
export const EDITING_ACTIONS = new Set([
  'edit-graph', 'new-graph', 'open-graph', 'saved-graphs', 'save-graph', 'export-folder', 'add-node', 'edit-node',
  'add-edge', 'edit-edge', 'delete-node', 'delete-edge', 'manage-types', 'add-file', 'add-audio-transcript',
  'add-transcript', 'remove-transcript', 'edit-attachment', 'remove-attachment', 'add-type', 'edit-type', 'delete-type',
  'open-local-graph', 'delete-local-graph', 'cancel-delete-graph', 'confirm-delete-graph', 'create-blank', 'create-sample',
  'create-timeline-demo', 'ai-starter', 'copy-ai-prompt',
]);

// The page's own actions and each component's table of actions. Actions of
// components not built yet have no entry, so their controls do nothing.
function editorActions(editor) {
  const { doc, view } = editor;
  return {
    'toggle-sidebar': () => {
      if (!view.state.presentationMode) toggleSidebar(doc, !isSidebarCollapsed(doc));
    },
    'close-detail': () => editor.closeDetails(),
    'open-details': () => editor.openDetails(),
    ...formActions(editor),
    ...layoutActions(editor),
    ...detailActions(editor),
    ...editor.library.actions,
    ...editor.exportDialog.pageActions,
    ...editor.timeline.actions,
    ...editor.presentation.actions,
    ...plannerActions(editor),
  };
}

// The first routing attribute met from the clicked element outwards.
const ROUTES = ['data-filter', 'data-link-filter', 'data-select-node', 'data-select-edge', 'data-action'];

export function findRoute(target, boundary) {
  for (let element = target; element && element !== boundary.parentElement; element = element.parentElement) {
    const attribute = ROUTES.find((name) => element.hasAttribute?.(name));
    if (attribute) return { attribute, value: element.getAttribute(attribute), element };
  }
  return null;
}

function insideDetailDialog(editor, element) {
  return editor.doc.getElementById('detail-dialog').contains(element);
}

// One click handler for the page and the editor dialog beside it: filters,
// selection, then actions, which go to the graph view first. While a saved
// graph is being deleted the editor dialog takes no click.
export function wireClicks(editor) {
  const { doc, view } = editor;
  const actions = editorActions(editor);
  const mayLeaveDetailForm = (element) => !insideDetailDialog(editor, element) || editor.submitOpenDetailForm();
  const routes = {
    'data-filter': (value) => {
      view.state.typeFilter = value;
      editor.renderFilters();
    },
    'data-link-filter': (value) => {
      view.state.linkTypeFilter = value;
      editor.renderFilters();
    },
    'data-select-node': (value) => view.setSelection('node', value),
    'data-select-edge': (value, element) => {
      if (mayLeaveDetailForm(element)) view.setSelection('edge', value);
    },
    'data-action': (value, element) => {
      if (view.handleAction(value, element)) return;
      if (view.state.presentationMode && EDITING_ACTIONS.has(value)) return;
      if (value === 'add-edge' && !mayLeaveDetailForm(element)) return;
      actions[value]?.(element);
    },
  };
  const editorDialog = doc.getElementById('editor-dialog');
  for (const root of [doc.getElementById('app'), editorDialog]) {
    root.addEventListener('click', (event) => {
      if (root === editorDialog && editor.state.deleting) return;
      const route = findRoute(event.target, root);
      if (route) routes[route.attribute](route.value, route.element);
    });
  }
}
