// The plan editor's library as a list of rows of fixed heights, of which
// only those in view (and a few beyond) are drawn: a large graph offers
// thousands of items. A row is {key, kind ("item", "file", "heading" or
// "empty"), height} with the choice it shows, or the section's texts.
export const ROW_HEIGHTS = { item: 38, file: 46, heading: 34, empty: 30 };
const OVERSCAN_PX = 240;

const row = (kind, key, fields = {}) => ({ kind, key, height: ROW_HEIGHTS[kind], ...fields });

function sectionRows(choices, kind, { heading, empty }, expanded) {
  const items = choices.map((choice, index) => [choice, index]).filter(([choice]) => choice.step.kind === kind && choice.files);
  const rows = [row('heading', `heading:${kind}`, { text: `${heading} · ${items.length}` })];
  if (items.length === 0) rows.push(row('empty', `empty:${kind}`, { text: empty }));
  for (const [choice, index] of items) {
    rows.push(row('item', `item:${index}`, { choice: index }));
    if (expanded.has(index)) choice.files.forEach((_, at) => rows.push(row('file', `file:${index + 1 + at}`, { choice: index + 1 + at })));
  }
  return rows;
}

// choices: the plan editor's choices; expanded: the indices of the items
// whose files are shown.
export function libraryRows(choices, expanded) {
  return [
    row('item', 'item:0', { choice: 0 }),
    ...sectionRows(choices, 'node', { heading: 'NODES', empty: 'No nodes yet.' }, expanded),
    ...sectionRows(choices, 'edge', { heading: 'LINKS', empty: 'No links yet.' }, expanded),
  ];
}

// Where each row starts, and the height of them all.
export function rowOffsets(rows) {
  const offsets = new Array(rows.length);
  let top = 0;
  rows.forEach((each, index) => {
    offsets[index] = top;
    top += each.height;
  });
  return { offsets, total: top };
}

// The first row that ends below `y`.
function rowAt(offsets, rows, y) {
  let low = 0;
  let high = rows.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle] + rows[middle].height <= y) low = middle + 1;
    else high = middle;
  }
  return low;
}

// The rows to draw for a view of `height` pixels scrolled to scrollTop:
// [start, end) and where the first of them stands.
export function rowWindow(rows, { offsets, total }, { height, scrollTop }) {
  const start = rowAt(offsets, rows, Math.max(0, scrollTop - OVERSCAN_PX));
  const end = Math.max(start, rowAt(offsets, rows, scrollTop + height + OVERSCAN_PX) + 1);
  const last = Math.min(rows.length, end);
  return { start, end: last, top: start < rows.length ? offsets[start] : total, total };
}
