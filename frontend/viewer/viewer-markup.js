import { escapeHtml } from '../dom/escape.js';
import { isNonBlankString } from '../model/values.js';
import { fileIconHtml } from '../previews/card-markup.js';

// The attachment viewer's content for one preview entry. Graph texts and
// URLs go through escapeHtml; the source stays plain text.
export const FILE_MISSING_IN_VIEWER = 'This file is missing from the graph folder.';
export const NO_PREVIEW = 'A preview is not available for this file.';
export const PREVIEW_FAILED = 'This browser could not preview the file.';
export const PDF_FULLSCREEN_REFUSED = 'Full screen is unavailable. You can still read the PDF here.';
export const PRESS_PLAY = 'Press Play to start playback.';

export function viewerFileHtml(kind, message) {
  return `<div class="viewer-file">${fileIconHtml(kind)}<p>${escapeHtml(message)}</p></div>`;
}

// An empty frame is given its file once the file is known to be a PDF.
function pdfHtml(entry, url, frameEmpty) {
  const source = frameEmpty ? '' : ` src="${escapeHtml(url)}"`;
  return '<div class="viewer-pdf-shell"><div class="viewer-pdf-toolbar">'
    + '<span class="viewer-pdf-status" role="status" hidden></span>'
    + '<button type="button" class="quiet-button" data-pdf-fullscreen aria-pressed="false">Full screen</button>'
    + `</div><iframe class="viewer-pdf" title="${escapeHtml(entry.name)}"${source}></iframe></div>`;
}

// audioHtml(entry, url) gives the audio player's markup; pdfFrameEmpty
// leaves a PDF's frame without its file.
export function viewerBodyHtml(entry, url, audioHtml, { pdfFrameEmpty = false } = {}) {
  if (!url) return viewerFileHtml(entry.kind, FILE_MISSING_IN_VIEWER);
  const alt = isNonBlankString(entry.description) ? entry.description : entry.name;
  switch (entry.kind) {
    case 'image':
      return `<img class="viewer-image" src="${escapeHtml(url)}" alt="${escapeHtml(alt)}">`;
    case 'video':
      return `<video class="viewer-video" controls playsinline preload="metadata" src="${escapeHtml(url)}"></video>`;
    case 'audio':
      return audioHtml(entry, url);
    case 'pdf':
      return pdfHtml(entry, url, pdfFrameEmpty);
    default:
      return viewerFileHtml(entry.kind, NO_PREVIEW);
  }
}

function headHtml(entry, title, followPlan) {
  const control = followPlan
    ? '<button type="button" class="quiet-button" data-action="viewer-return-graph">Back to graph</button>'
    : '<button type="button" class="icon-button viewer-close" data-action="close-viewer" aria-label="Close viewer" title="Close viewer">×</button>';
  return '<header class="viewer-head"><div class="viewer-heading">'
    + `<span class="viewer-eyebrow">${escapeHtml(title)} / ${escapeHtml(entry.kind.toUpperCase())}</span>`
    + `<h2>${escapeHtml(entry.name)}</h2></div>${control}</header>`;
}

function descriptionHtml(entry) {
  const description = isNonBlankString(entry.description) ? `<p>${escapeHtml(entry.description)}</p>` : '';
  const source = isNonBlankString(entry.source) ? `<small class="viewer-source">Source: ${escapeHtml(entry.source)}</small>` : '';
  return description || source ? `<div class="viewer-description">${description}${source}</div>` : '';
}

function footerHtml(index, count) {
  const step = (value, label, text, disabled) => `<button type="button" class="icon-button" data-action="viewer-step" data-step="${value}"`
    + ` aria-label="${label}" title="${label}"${disabled ? ' disabled' : ''}>${text}</button>`;
  return '<footer class="viewer-footer">'
    + step(-1, 'Previous item', '‹', index <= 0)
    + `<span class="viewer-position">${index + 1} of ${count}</span>`
    + step(1, 'Next item', '›', index >= count - 1)
    + '</footer>';
}

// {entry, index, count, title, url, followPlan, audioHtml, pdfFrameEmpty}
export function viewerContentHtml({ entry, index, count, title, url, followPlan, audioHtml, pdfFrameEmpty = false }) {
  return headHtml(entry, title, followPlan)
    + `<div class="viewer-body viewer-body-${escapeHtml(entry.kind)}">${viewerBodyHtml(entry, url, audioHtml, { pdfFrameEmpty })}</div>`
    + descriptionHtml(entry)
    + (followPlan ? '' : footerHtml(index, count));
}
