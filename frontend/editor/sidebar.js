import { sidebarToggleText } from './header-texts.js';

export function isSidebarCollapsed(doc) {
  return doc.querySelector('.graph-layout').classList.contains('sidebar-collapsed');
}

// Collapses or expands the node sidebar; a collapsed sidebar takes no focus
// and is hidden from assistive technology.
export function toggleSidebar(doc, collapsed) {
  const layout = doc.querySelector('.graph-layout');
  const sidebar = doc.getElementById('entity-sidebar');
  const toggle = doc.querySelector('.sidebar-toggle');
  if (collapsed && sidebar.contains(doc.activeElement)) toggle.focus();
  layout.classList.toggle('sidebar-collapsed', collapsed);
  sidebar.inert = collapsed;
  sidebar.setAttribute('aria-hidden', String(collapsed));
  toggle.setAttribute('aria-expanded', String(!collapsed));
  const text = sidebarToggleText(collapsed);
  toggle.setAttribute('aria-label', text);
  toggle.title = text;
}

// The search box filters on every input; Ctrl+K or Command+K brings it up.
export function wireSearch(editor) {
  const { doc, view } = editor;
  const search = doc.getElementById('search');
  search.addEventListener('input', () => {
    view.state.search = search.value.trim().toLowerCase();
    editor.renderFilters();
  });
  doc.addEventListener('keydown', (event) => {
    if (event.key.toLowerCase() !== 'k' || !(event.ctrlKey || event.metaKey) || event.altKey) return;
    if (view.state.presentationMode) return;
    event.preventDefault();
    toggleSidebar(doc, false);
    search.focus();
  });
}
