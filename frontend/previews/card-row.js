import { cardLabel, cardRole, failedCaption } from './card-texts.js';
import { fileIconHtml, previewCardHtml } from './card-markup.js';
import { transcriptOf } from './entries.js';
import { COMPACT_CARD_HEIGHT, wantedCards } from './layout.js';
import { drawVideoStill } from './video-still.js';

// The row of the preview card and its pager tiles. The element of an index
// is reused while that index stays wanted, whatever its role, so that a
// page turn can slide it from where it was.
function fromHtml(doc, html) {
  const template = doc.createElement('template');
  template.innerHTML = html;
  return template.content.firstElementChild;
}

export function placeBox(element, rect) {
  const { style } = element;
  style.left = `${rect.x}px`;
  style.top = `${rect.y}px`;
  style.width = `${rect.width}px`;
  style.height = `${rect.height}px`;
}

// container: .preview-cards; graph(): the document shown; stills: the video
// still cache.
export function createCardRow({ container, attachments, graph, stills, doc = document }) {
  const listeners = new AbortController();

  function previewCard(entry, index, role) {
    return previewCardHtml(entry, index, role, {
      url: attachments.url(entry),
      hasTranscript: transcriptOf(graph(), entry) !== null,
    });
  }

  function applyRole(element, entry, role) {
    const { action, step } = cardRole(role);
    element.classList.toggle('preview-card', role === 0);
    element.classList.toggle('preview-pager', role !== 0);
    element.querySelector('.preview-face').classList.toggle('preview-pager-face', role !== 0);
    element.dataset.action = action;
    if (step === null) delete element.dataset.step;
    else element.dataset.step = step;
    const label = cardLabel(entry, role);
    element.setAttribute('aria-label', label);
    element.title = label;
    if (element.dataset.previewFailed) element.querySelector('.preview-meta').textContent = failedCaption(role);
  }

  function newCard(entry, index, role) {
    const element = fromHtml(doc, previewCard(entry, index, role));
    const url = attachments.url(entry);
    if (entry.kind === 'video' && url) drawVideoStill(element, stills.get(url));
    return element;
  }

  // syncPreviewCards: the wanted elements in row order, the rest removed.
  function sync(entries, layout) {
    const existing = new Map([...container.children].map((element) => [element.dataset.index, element]));
    wantedCards(layout).forEach(({ index, role }, position) => {
      let element = existing.get(String(index));
      if (element) {
        existing.delete(String(index));
        applyRole(element, entries[index], role);
      } else {
        element = newCard(entries[index], index, role);
      }
      const present = container.children[position];
      if (present !== element) container.insertBefore(element, present ?? null);
    });
    for (const element of existing.values()) element.remove();
  }

  function place(layout) {
    const byIndex = new Map([...container.children].map((element) => [element.dataset.index, element]));
    for (const { index, rect } of wantedCards(layout)) {
      const element = byIndex.get(String(index));
      if (!element) continue;
      placeBox(element, rect);
      element.classList.toggle('preview-compact', rect.height < COMPACT_CARD_HEIGHT);
    }
  }

  function focusCard(index) {
    container.querySelector(`:scope > .preview-card[data-index="${Number(index)}"]`)?.focus({ preventScroll: true });
  }

  // A picture that fails to load leaves the file icon and says so.
  function onImageError(event) {
    const image = event.target;
    if (image?.localName !== 'img') return;
    const card = image.closest('[data-index]');
    if (!card) return;
    card.dataset.previewFailed = 'true';
    card.querySelector('.preview-visual').innerHTML = fileIconHtml('image');
    card.querySelector('.preview-meta').textContent = failedCaption(card.classList.contains('preview-card') ? 0 : 1);
  }

  container.addEventListener('error', onImageError, { capture: true, signal: listeners.signal });

  return {
    previewCard,
    sync,
    place,
    focusCard,
    clear: () => container.replaceChildren(),
    destroy: () => listeners.abort(),
  };
}
