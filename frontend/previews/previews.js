import { isColor } from '../model/constants.js';
import { effectiveAppearance } from '../model/graph.js';
import { failedCaption, cardLabel, cardRole } from './card-texts.js';
import { fileIconHtml, previewCardHtml } from './card-markup.js';
import { cardConnectorPath, stemPath } from './connectors.js';
import { notesWithDetails, previewEntries, previewSymbol, transcriptOf } from './entries.js';
import { hubHtml, hubTypeLine } from './hub-markup.js';
import {
  COMPACT_CARD_HEIGHT, COMPACT_HUB_HEIGHT, previewLayout, previewPageKey, wantedCards,
} from './layout.js';
import { createPreviewPager } from './pager.js';
import { pointInHost, screenPoint2D, screenPoint3D, selectionEnds } from './screen-point.js';
import { createVideoStillCache } from './still-cache.js';
import { drawVideoStill, loadVideoStill } from './video-still.js';
import { svgElement } from '../dom/svg.js';

// The previews of the selected item over the graph: the hub with its title
// and notes, one card with pager tiles beside it, and the curved connectors
// between the selection, the hub and the card. They are rebuilt only when
// the page key changes and only placed again on every viewport change,
// simulation tick and 3D frame, so a pan costs a few attribute writes.
const DOT_RADIUS = 4;

function fromHtml(doc, html) {
  const template = doc.createElement('template');
  template.innerHTML = html;
  return template.content.firstElementChild;
}

function placeBox(element, rect) {
  const { style } = element;
  style.left = `${rect.x}px`;
  style.top = `${rect.y}px`;
  style.width = `${rect.width}px`;
  style.height = `${rect.height}px`;
}

// A list's items by id, made again only when the list itself is replaced.
function indexedById(listOf) {
  let list = null;
  let byId = new Map();
  return () => {
    const current = listOf();
    if (current !== list) {
      list = current;
      byId = new Map((current ?? []).map((item) => [item.id, item]));
    }
    return byId;
  };
}

// view: the view's lookups {selectedItem, nodeType, edgeType, byId,
// itemDisplayed, hostSize, clearSelection, isViewerOpen}.
export function createPreviews({ state, elements, attachments, hooks, view, doc = document, win = window }) {
  const section = elements.preview;
  const hub = section.querySelector('.preview-hub');
  const cards = section.querySelector('.preview-cards');
  const connectors = section.querySelector('.preview-connectors');
  const listeners = new AbortController();
  const stills = createVideoStillCache({ load: (url, settle) => loadVideoStill(url, settle, doc) });
  const simNodesById = indexedById(() => state.simNodes);
  const nodes3DById = indexedById(() => state.graph3dNodes);
  let connectorPaths = null;
  let placement = null;

  const pager = createPreviewPager({
    layer: section,
    cards,
    isBlocked: () => view.isViewerOpen() || hooks.isDialogOpen?.() === true,
    advance: turnPage,
    doc,
    win,
  });

  const edgeById = (id) => state.graph.edges.find((edge) => edge.id === id);
  const entriesOf = (item) => previewEntries(state.graph, item);
  const selectedEntries = () => entriesOf(view.selectedItem());

  function previewTitle() {
    const item = view.selectedItem();
    if (!item) return '';
    return state.selection.kind === 'node' ? item.label : (view.edgeType(item)?.label ?? '');
  }

  function previewCard(entry, index, role) {
    return previewCardHtml(entry, index, role, {
      url: attachments.url(entry),
      hasTranscript: transcriptOf(state.graph, entry) !== null,
    });
  }

  function selectedScreenPoint() {
    const ends = selectionEnds(state.selection, edgeById);
    if (!ends) return null;
    if (state.viewMode === '3d') {
      const byId = nodes3DById();
      const { width, height } = view.hostSize();
      return screenPoint3D(ends.map((id) => byId.get(id)), state.graph3d?.camera?.(), width, height);
    }
    const byId = simNodesById();
    return screenPoint2D(ends.map((id) => byId.get(id)), state.viewport);
  }

  function itemColor(item) {
    return state.selection.kind === 'node'
      ? effectiveAppearance(item, view.nodeType(item)).color
      : view.edgeType(item)?.color;
  }

  function typeLine(item) {
    if (state.selection.kind === 'node') return hubTypeLine('node', { typeLabel: view.nodeType(item)?.label });
    return hubTypeLine('edge', {
      sourceLabel: view.byId(item.sourceId)?.label,
      targetLabel: view.byId(item.targetId)?.label,
      directed: view.edgeType(item)?.directed === true,
    });
  }

  function fillHub(item, entries, notes, layout) {
    const color = itemColor(item);
    if (isColor(color)) section.style.setProperty('--item-color', color);
    else section.style.removeProperty('--item-color');
    hub.innerHTML = hubHtml({
      kind: state.selection.kind,
      fileCount: entries.length,
      start: layout.start,
      title: previewTitle(),
      typeLine: typeLine(item),
      notes,
      detailAction: state.presentationMode ? '' : hooks.detailAction?.(),
    });
  }

  function fillConnectors(layout) {
    const path = (className) => svgElement('path', { class: className });
    connectorPaths = {
      stem: path('preview-stem'),
      cards: layout.cards.map(() => path('preview-link')),
      dot: svgElement('circle', { class: 'preview-dot', r: DOT_RADIUS }),
    };
    connectors.replaceChildren(connectorPaths.stem, ...connectorPaths.cards, connectorPaths.dot);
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

  // Reuses the element of every index still wanted, so that a page turn can
  // slide it from where it was.
  function syncPreviewCards(entries, layout) {
    const existing = new Map([...cards.children].map((element) => [element.dataset.index, element]));
    wantedCards(layout).forEach(({ index, role }, position) => {
      let element = existing.get(String(index));
      if (element) existing.delete(String(index));
      else element = newCard(entries[index], index, role);
      applyRole(element, entries[index], role);
      const present = cards.children[position];
      if (present !== element) cards.insertBefore(element, present ?? null);
    });
    for (const element of existing.values()) element.remove();
  }

  function placeRow(layout, notes) {
    placeBox(hub, layout.header);
    hub.classList.toggle('preview-hub-compact', notes !== '' && layout.header.height < COMPACT_HUB_HEIGHT);
    const byIndex = new Map([...cards.children].map((element) => [element.dataset.index, element]));
    for (const { index, rect } of wantedCards(layout)) {
      const element = byIndex.get(String(index));
      if (!element) continue;
      placeBox(element, rect);
      element.classList.toggle('preview-compact', rect.height < COMPACT_CARD_HEIGHT);
    }
    layout.cards.forEach((rect, offset) => {
      connectorPaths.cards[offset]?.setAttribute('d', cardConnectorPath(layout.header, rect));
    });
  }

  function placeStem(point, header) {
    connectorPaths.stem.setAttribute('d', stemPath(point, header));
    connectorPaths.dot.setAttribute('cx', point.x);
    connectorPaths.dot.setAttribute('cy', point.y);
  }

  // Called on every frame while nothing is shown: writes nothing then.
  function hide() {
    if (!section.hidden) section.hidden = true;
    pager.reset();
  }

  function positionPreview() {
    const item = view.selectedItem();
    if (!item || !view.itemDisplayed(item)) {
      hide();
      return;
    }
    const { width, height } = view.hostSize();
    const point = selectedScreenPoint();
    if (!pointInHost(point, width, height)) {
      hide();
      return;
    }
    const entries = entriesOf(item);
    const notes = notesWithDetails(item);
    const layout = previewLayout(width, height, point, entries.length, state.previewPage, notes !== '');
    state.previewPage = layout.page;
    const key = previewPageKey(state.selection, layout);
    if (key !== state.previewPageKey) {
      state.previewPageKey = key;
      fillHub(item, entries, notes, layout);
      syncPreviewCards(entries, layout);
      fillConnectors(layout);
      placement = null;
    }
    // Only the stem and the dot follow the selection; the row moves with
    // the host's size and the notes alone.
    const placementKey = [width, height, key, notes !== ''].join(':');
    if (placement !== placementKey) {
      placement = placementKey;
      placeRow(layout, notes);
    }
    placeStem(point, layout.header);
    if (section.hidden) section.hidden = false;
    pager.sync();
  }

  function renderPreview() {
    pager.reset();
    cards.replaceChildren();
    state.previewPageKey = null;
    placement = null;
    if (!state.selection) {
      section.hidden = true;
      hub.replaceChildren();
      connectors.replaceChildren();
      connectorPaths = null;
      return;
    }
    positionPreview();
  }

  // The pager's advance: the page clamped into the entries; false when it
  // did not change.
  function turnPage(step) {
    const count = selectedEntries().length;
    const page = Math.min(Math.max(0, state.previewPage + step), Math.max(0, count - 1));
    if (page === state.previewPage) return false;
    state.previewPage = page;
    state.previewPageKey = null;
    positionPreview();
    return true;
  }

  function focusCard(index) {
    cards.querySelector(`:scope > .preview-card[data-index="${Number(index)}"]`)?.focus({ preventScroll: true });
  }

  // An image that fails inside the previews leaves the file icon and says so.
  function onImageError(event) {
    const image = event.target;
    if (image?.localName !== 'img') return;
    const card = image.closest('[data-index]');
    if (!card) return;
    card.dataset.previewFailed = 'true';
    card.querySelector('.preview-visual').innerHTML = fileIconHtml('image');
    card.querySelector('.preview-meta').textContent = failedCaption(card.classList.contains('preview-card') ? 0 : 1);
  }

  cards.addEventListener('error', onImageError, { capture: true, signal: listeners.signal });
  doc.addEventListener('visibilitychange', () => {
    if (doc.hidden) stills.clear();
  }, { signal: listeners.signal });

  return {
    operations: {
      notesWithDetails,
      previewEntries: selectedEntries,
      previewTitle,
      previewSymbol,
      previewCard,
      renderPreview,
      selectedScreenPoint,
      positionPreview,
    },
    actions: {
      'close-preview': () => view.clearSelection(),
      'preview-page': (element) => pager.move(Number(element?.dataset?.step ?? 0), true),
    },
    resetPager: () => pager.reset(),
    focusCard,
    clearStills: () => stills.clear(),
    destroy() {
      listeners.abort();
      pager.destroy();
      stills.clear();
    },
  };
}
