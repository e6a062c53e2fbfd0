import { escapeHtml } from '../dom/escape.js';
import { cardCaption, cardLabel, cardRole, kindLabel } from './card-texts.js';
import { previewSymbol } from './entries.js';

// The markup of one preview card or pager tile. Every text and URL goes
// through escapeHtml.
export function fileIconHtml(kind) {
  return `<span class="preview-file-icon" aria-hidden="true">${escapeHtml(previewSymbol(kind))}</span>`;
}

function visualHtml(entry, url) {
  if (url && entry.kind === 'image') {
    return `<img class="preview-image-still" src="${escapeHtml(url)}" alt="" loading="eager" decoding="async">`;
  }
  const playMark = entry.kind === 'video' ? '<span class="preview-play" aria-hidden="true" hidden>▶</span>' : '';
  return fileIconHtml(entry.kind) + playMark;
}

export function metaHtml(entry, caption) {
  return `<span class="preview-kind">${escapeHtml(kindLabel(entry.kind))}</span> · `
    + `<span class="preview-caption${caption.missing ? ' is-missing' : ''}">${escapeHtml(caption.text)}</span>`;
}

// entry: a preview entry; role 0 a card, −1 or +1 a tile; url: the file's
// URL or null when it is missing.
export function previewCardHtml(entry, index, role, { url, hasTranscript }) {
  const { className, action, step } = cardRole(role);
  const label = escapeHtml(cardLabel(entry, role));
  const caption = cardCaption(entry, { hasUrl: Boolean(url), hasTranscript });
  const stepAttribute = step === null ? '' : ` data-step="${step}"`;
  const faceClass = role === 0 ? 'preview-face' : 'preview-face preview-pager-face';
  return `<button type="button" class="${className} preview-${escapeHtml(entry.kind)}" data-action="${action}"${stepAttribute}`
    + ` data-index="${index}" aria-label="${label}" title="${label}">`
    + `<span class="${faceClass}">`
    + `<span class="preview-visual">${visualHtml(entry, url)}</span>`
    + `<span class="preview-copy"><b>${escapeHtml(entry.name)}</b><small class="preview-meta">${metaHtml(entry, caption)}</small></span>`
    + '</span></button>';
}
