// Where the preview hub, the card and the pager tiles sit in the graph host,
// in host pixels. One card per page; the pager tiles beside it show the
// previous and next attachments. The selection's point does not move them.
const CARD_CAPACITY = 1;
const MAX_CARD_WIDTH = 248;
const MAX_CARD_HEIGHT = 260;
const TILE_SHARE = 0.6;
const SIDE_BY_SIDE_WIDTH = 800;

function clampPage(page, pages) {
  const whole = Number.isFinite(page) ? Math.trunc(page) : 0;
  return Math.min(Math.max(0, whole), pages - 1);
}

export function previewLayout(width, height, point, count, page = 0, hasNotes = false) {
  const pages = Math.max(1, count);
  const current = clampPage(page, pages);
  const start = current * CARD_CAPACITY;
  const shown = Math.max(0, Math.min(CARD_CAPACITY, count - start));
  const tiles = pages > 1 ? 2 : 0;
  const cardSlots = pages > 1 ? CARD_CAPACITY : shown;
  const slots = cardSlots + tiles;
  const sideBySide = width >= SIDE_BY_SIDE_WIDTH;
  const margin = height < 360 ? 12 : 20;
  const gap = width < 600 || sideBySide ? 12 : 20;
  const gaps = Math.max(0, slots - 1) * gap;
  const available = sideBySide ? width / 2 - margin - 64 : width - 2 * margin;
  const cardWidth = Math.min(MAX_CARD_WIDTH, (available - gaps) / Math.max(1, cardSlots + TILE_SHARE * tiles));
  const tileWidth = TILE_SHARE * cardWidth;
  const rowHeight = sideBySide ? height - 2 * margin : height / 2 - margin - 40;
  const cardHeight = Math.min(MAX_CARD_HEIGHT, rowHeight);
  const header = {
    x: margin,
    y: margin,
    width: Math.min(sideBySide ? 320 : 344, available),
    height: Math.min(hasNotes ? 220 : 100, rowHeight),
  };
  const rowLength = cardSlots * cardWidth + tiles * tileWidth + gaps;
  const left = width - margin - rowLength;
  const top = height - margin - cardHeight;
  const box = (x, boxWidth) => ({ x, y: top, width: boxWidth, height: cardHeight });
  const cards = [];
  for (let index = 0; index < shown; index += 1) {
    cards.push(box((tiles ? left + tileWidth + gap : left) + index * (cardWidth + gap), cardWidth));
  }
  return {
    page: current,
    pages,
    start,
    capacity: CARD_CAPACITY,
    sideBySide,
    header,
    cards,
    previous: current > 0 ? box(left, tileWidth) : null,
    next: current < pages - 1 ? box(left + rowLength - tileWidth, tileWidth) : null,
  };
}

// The hub and cards are rebuilt only when this key changes.
export function previewPageKey(selection, layout) {
  return [selection.kind, selection.id, layout.start, layout.capacity].join(':');
}

// The entries the row shows, in row order: role −1 the previous tile, 0 a
// card, +1 the next tile; each with its rectangle.
export function wantedCards(layout) {
  const wanted = [];
  if (layout.previous) wanted.push({ index: layout.start - 1, role: -1, rect: layout.previous });
  layout.cards.forEach((rect, offset) => wanted.push({ index: layout.start + offset, role: 0, rect }));
  if (layout.next) wanted.push({ index: layout.start + layout.cards.length, role: 1, rect: layout.next });
  return wanted;
}

// A box under this height is drawn in its compact form.
export const COMPACT_CARD_HEIGHT = 120;
export const COMPACT_HUB_HEIGHT = 128;
