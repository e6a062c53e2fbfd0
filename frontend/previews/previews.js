import { isColor } from '../model/constants.js';
import { effectiveAppearance } from '../model/graph.js';
import { createCardRow, placeBox } from './card-row.js';
import { createConnectorPaths } from './connector-paths.js';
import { notesWithDetails, previewEntries, previewSymbol } from './entries.js';
import { hubHtml, hubTypeLine } from './hub-markup.js';
import { COMPACT_HUB_HEIGHT, previewLayout, previewPageKey } from './layout.js';
import { createPreviewPager } from './pager.js';
import { pointInHost, screenPoint2D, screenPoint3D, selectionEnds } from './screen-point.js';
import { createVideoStillCache } from './still-cache.js';
import { loadVideoStill } from './video-still.js';

// The previews of the selected item over the graph: the hub with its title
// and notes, one card with pager tiles beside it, and the curved connectors
// between the selection, the hub and the card. They are rebuilt only when
// the page key changes and only placed again on every viewport change,
// simulation tick and 3D frame, so a pan costs a few attribute writes.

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
  const listeners = new AbortController();
  const stills = createVideoStillCache({ load: (url, settle) => loadVideoStill(url, settle, doc) });
  const row = createCardRow({ container: cards, attachments, graph: () => state.graph, stills, doc });
  const connectors = createConnectorPaths(section.querySelector('.preview-connectors'));
  const simNodesById = indexedById(() => state.simNodes);
  const nodes3DById = indexedById(() => state.graph3dNodes);
  let placement = null;

  const pager = createPreviewPager({
    layer: section,
    cards,
    isBlocked: () => view.isViewerOpen() || hooks.isDialogOpen?.() === true,
    advance: turnPage,
    doc,
    win,
  });

  const entriesOf = (item) => previewEntries(state.graph, item);
  const selectedEntries = () => entriesOf(view.selectedItem());

  function previewTitle() {
    const item = view.selectedItem();
    if (!item) return '';
    return state.selection.kind === 'node' ? item.label : (view.edgeType(item)?.label ?? '');
  }

  // item: the selected item, when the caller has looked it up already (a
  // link's is a search of every link, on every frame).
  function selectedScreenPoint(item = view.selectedItem()) {
    const ends = selectionEnds(state.selection, () => item);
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

  function placeRow(layout, notes) {
    placeBox(hub, layout.header);
    hub.classList.toggle('preview-hub-compact', notes !== '' && layout.header.height < COMPACT_HUB_HEIGHT);
    row.place(layout);
    connectors.placeCards(layout);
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
    const point = selectedScreenPoint(item);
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
      row.sync(entries, layout);
      connectors.fill(layout);
      placement = null;
    }
    // Only the stem and the dot follow the selection; the row moves with
    // the host's size and the notes alone.
    const placementKey = [width, height, key, notes !== ''].join(':');
    if (placement !== placementKey) {
      placement = placementKey;
      placeRow(layout, notes);
    }
    connectors.placeStem(point, layout.header);
    if (section.hidden) section.hidden = false;
    pager.sync();
  }

  function renderPreview() {
    pager.reset();
    row.clear();
    state.previewPageKey = null;
    placement = null;
    if (!state.selection) {
      section.hidden = true;
      hub.replaceChildren();
      connectors.clear();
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

  // Where the selection's first page stands in a host of this size: a view
  // motion that centres the selection leaves room for it.
  function layoutAtFirstPage({ width, height }) {
    const item = view.selectedItem();
    const count = item ? entriesOf(item).length : 0;
    return previewLayout(width, height, null, count, 0, item ? notesWithDetails(item) !== '' : false);
  }

  doc.addEventListener('visibilitychange', () => {
    if (doc.hidden) stills.clear();
  }, { signal: listeners.signal });

  return {
    operations: {
      notesWithDetails,
      previewEntries: selectedEntries,
      previewTitle,
      previewSymbol,
      previewCard: row.previewCard,
      renderPreview,
      selectedScreenPoint,
      positionPreview,
    },
    actions: {
      'close-preview': () => view.clearSelection(),
      'preview-page': (element) => pager.move(Number(element?.dataset?.step ?? 0), true),
    },
    layoutAtFirstPage,
    resetPager: () => pager.reset(),
    focusCard: row.focusCard,
    clearStills: () => stills.clear(),
    destroy() {
      listeners.abort();
      row.destroy();
      pager.destroy();
      stills.clear();
    },
  };
}
