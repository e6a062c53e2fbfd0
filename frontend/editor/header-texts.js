import { autosaveStatusText } from '../autosave/autosave.js';

// The words of the header for a save state; `storage` is the backend's
// storage label ("on this computer").
export function saveTexts({ dirty, saveStatus, saveErrorText }, storage) {
  return {
    status: autosaveStatusText[saveStatus] ?? autosaveStatusText.idle,
    statusTitle: saveErrorText || `Graph changes, node positions, view mode, and attachments save automatically ${storage}.`,
    saveLabel: dirty ? 'Save changes' : 'Save',
    saveTitle: dirty ? `Save these changes ${storage}` : `Save this graph ${storage}`,
  };
}

export function presentationTexts(presenting) {
  const label = presenting ? 'Exit presentation' : 'Play presentation';
  return { label, title: label };
}

export function sidebarToggleText(collapsed) {
  return collapsed ? 'Expand node sidebar' : 'Collapse node sidebar';
}
