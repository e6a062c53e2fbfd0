import { isNonBlankString } from '../model/values.js';

// The words on a preview card or pager tile.
const KIND_CAPTIONS = {
  image: 'View image',
  video: 'Play video',
  audio: 'Play audio',
  pdf: 'View document',
  document: 'Open file',
};

export const FILE_MISSING = 'File missing';
const AUDIO_WITH_TRANSCRIPT = 'Play audio · transcript';
const FAILED_ON_TILE = 'Preview unavailable';
const FAILED_ON_CARD = 'Open to view file';

export function kindLabel(kind) {
  return kind === 'document' ? 'FILE' : kind.toUpperCase();
}

// {text, missing}: what the small line says after the kind.
export function cardCaption(entry, { hasUrl, hasTranscript }) {
  if (!hasUrl) return { text: FILE_MISSING, missing: true };
  if (isNonBlankString(entry.description)) return { text: entry.description, missing: false };
  if (entry.kind === 'audio' && hasTranscript) return { text: AUDIO_WITH_TRANSCRIPT, missing: false };
  return { text: KIND_CAPTIONS[entry.kind] ?? KIND_CAPTIONS.document, missing: false };
}

// The small line of a card whose picture failed to load.
export function failedCaption(role) {
  return role === 0 ? FAILED_ON_CARD : FAILED_ON_TILE;
}

// The accessible name and title of a card (role 0) or tile (role ±1).
export function cardLabel(entry, role) {
  if (role < 0) return `Previous attachment · ${entry.name}`;
  if (role > 0) return `Next attachment · ${entry.name}`;
  return `${entry.name} · ${isNonBlankString(entry.description) ? entry.description : 'Open attachment'}`;
}

// What an element of a role carries: its class, action and step.
export function cardRole(role) {
  return role === 0
    ? { className: 'preview-card', action: 'view-preview', step: null }
    : { className: 'preview-pager', action: 'preview-page', step: String(role) };
}
