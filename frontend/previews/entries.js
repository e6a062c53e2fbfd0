import { isNonBlankString, isPlainObject } from '../model/values.js';

// What the previews show of the selected item: its attachments by kind and
// its notes with its details.
const IMAGE_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp', 'image/gif', 'image/avif', 'image/bmp']);

const SYMBOLS = { image: '▧', video: '▶', audio: '♫', pdf: 'PDF', document: 'DOC' };

export function mediaKind(mime) {
  const type = typeof mime === 'string' ? mime : '';
  if (IMAGE_TYPES.has(type)) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.startsWith('audio/')) return 'audio';
  if (type === 'application/pdf') return 'pdf';
  return 'document';
}

export function previewSymbol(kind) {
  return SYMBOLS[kind] ?? SYMBOLS.document;
}

// The item's attachments in the order of its attachmentIds, each with its
// kind; ids without an attachment are skipped.
export function previewEntries(graph, item) {
  if (!item || !Array.isArray(item.attachmentIds)) return [];
  const byId = new Map((graph?.attachments ?? []).map((attachment) => [attachment.id, attachment]));
  return item.attachmentIds
    .map((id) => byId.get(id))
    .filter(Boolean)
    .map((attachment) => ({ ...attachment, kind: mediaKind(attachment.mime) }));
}

// The transcript attachment that an audio attachment names, or null.
export function transcriptOf(graph, attachment) {
  const id = attachment?.transcriptId;
  if (!isNonBlankString(id)) return null;
  return (graph?.attachments ?? []).find((candidate) => candidate.id === id) ?? null;
}

// Notes first, then every detail with a value, one per line; a blank line
// between the two, a blank part left out.
export function notesWithDetails(item) {
  const notes = isNonBlankString(item?.notes) ? item.notes : '';
  const properties = isPlainObject(item?.properties) ? item.properties : {};
  const details = Object.entries(properties)
    .filter(([, value]) => isNonBlankString(value))
    .map(([key, value]) => `${key}: ${value}`)
    .join('\n');
  return [notes, details].filter((part) => part !== '').join('\n\n');
}
