import { escapeHtml } from '../dom/escape.js';
import { sortHandleHtml } from '../dom/sort-handle.js';
import { downloadFileName } from '../model/export-names.js';

const IMAGE_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp', 'image/gif']);
const NO_FILES = 'No files attached yet. Add an image, document, or other local file.';

// The URL that downloads a file under its display name: the shell offers
// the "download-name" parameter in its save dialog, the media server
// ignores it.
export function downloadUrl(url, name) {
  const separator = url.includes('?') ? '&' : '?';
  return `${url}${separator}download-name=${encodeURIComponent(downloadFileName(name))}`;
}

function previewHtml(attachment, url, audioMarkup) {
  const mime = attachment.mime ?? '';
  if (IMAGE_TYPES.has(mime)) {
    return `<img class="attachment-image" src="${escapeHtml(url)}" alt="${escapeHtml(attachment.description || attachment.name)}">`;
  }
  if (mime.startsWith('video/')) return `<video class="attachment-video" src="${escapeHtml(url)}" controls preload="metadata"></video>`;
  if (mime.startsWith('audio/')) return audioMarkup(attachment, url);
  return '';
}

function downloadLink(url, name, label) {
  return `<a class="button-link" href="${escapeHtml(downloadUrl(url, name))}" download="${escapeHtml(downloadFileName(name))}">${label}</a>`;
}

function transcriptActionsHtml(attachment, { attachmentsById, url }) {
  const id = escapeHtml(attachment.id);
  if (!attachment.transcriptId) return `<button type="button" data-action="add-transcript" data-id="${id}">Add transcript</button>`;
  const transcript = attachmentsById.get(attachment.transcriptId);
  const transcriptUrl = transcript ? url(transcript) : null;
  return `<button type="button" data-action="add-transcript" data-id="${id}">Replace transcript</button>`
    + `<button type="button" data-action="remove-transcript" data-id="${id}">Remove transcript</button>`
    + (transcriptUrl ? downloadLink(transcriptUrl, transcript.name, 'Save transcript')
      : '<span class="attachment-missing">Transcript file missing</span>');
}

function cardHtml(attachment, position, expanded, access) {
  const id = escapeHtml(attachment.id);
  const name = escapeHtml(attachment.name);
  const url = access.url(attachment);
  const present = url !== null;
  const details = [
    present ? previewHtml(attachment, url, access.audioMarkup) : '',
    `<p class="attachment-title">${name}</p>`,
    attachment.description ? `<p class="attachment-description">${escapeHtml(attachment.description)}</p>` : '',
    attachment.source ? `<p class="attachment-source">Source: ${escapeHtml(attachment.source)}</p>` : '',
    present ? '' : '<p class="attachment-missing">File is missing from this graph folder</p>',
  ].join('');
  const actions = [
    present ? `<button type="button" data-action="open-attachment" data-id="${id}">Open ↗</button>` : '',
    present ? downloadLink(url, attachment.name, 'Save copy') : '',
    `<button type="button" data-action="edit-attachment" data-id="${id}">Edit details</button>`,
    `<button type="button" data-action="remove-attachment" data-id="${id}">Remove</button>`,
    (attachment.mime ?? '').startsWith('audio/') ? transcriptActionsHtml(attachment, access) : '',
  ].join('');
  return `<article class="attachment-card" data-sort-row="${id}">`
    + `<div class="attachment-card-head">${sortHandleHtml(`Reorder attachment ${position}: ${attachment.name}`)}`
    + `<button type="button" class="attachment-toggle" data-action="toggle-attachment" data-id="${id}" aria-expanded="${expanded}">`
    + `<span class="attachment-position">${position}</span> <span class="attachment-name">${name}</span>`
    + ' <span class="attachment-caret" aria-hidden="true">▸</span></button></div>'
    + `<div class="attachment-content"${expanded ? '' : ' hidden'}>${details}<div class="attachment-actions">${actions}</div></div></article>`;
}

// The attachment cards of the ids in display order (ids without an
// attachment are passed over). access: the graph's attachments, `url` of an
// attachment (null when its file is missing) and the audio player markup.
export function attachmentListHtml(ids, expandedIds, { attachments, url, audioMarkup }) {
  const attachmentsById = new Map(attachments.map((attachment) => [attachment.id, attachment]));
  const listed = ids.map((id) => attachmentsById.get(id)).filter(Boolean);
  if (listed.length === 0) return `<p class="attachment-empty">${NO_FILES}</p>`;
  const access = { attachmentsById, url, audioMarkup };
  return listed.map((attachment, at) => cardHtml(attachment, at + 1, expandedIds.has(attachment.id), access)).join('');
}
