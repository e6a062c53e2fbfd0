// The icon picker draws only the rows of its grid that are in view (and one
// beyond each edge, so that a scroll shows no gap), whatever the number of
// matches: the part of the list in
// view, where it starts, and the height of the whole list.
export const CELL_MIN_WIDTH = 96;
export const CELL_GAP = 6;
export const ROW_HEIGHT = 68;
const OVERSCAN_ROWS = 1;

export function gridWindow({ count, width, height, scrollTop }) {
  const columns = Math.max(1, Math.floor((width + CELL_GAP) / (CELL_MIN_WIDTH + CELL_GAP)));
  const rows = Math.ceil(count / columns);
  const firstRow = Math.min(rows, Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN_ROWS));
  const lastRow = Math.min(rows, Math.ceil((scrollTop + height) / ROW_HEIGHT) + OVERSCAN_ROWS);
  return {
    columns,
    start: firstRow * columns,
    end: Math.min(count, Math.max(firstRow, lastRow) * columns),
    top: firstRow * ROW_HEIGHT,
    totalHeight: rows * ROW_HEIGHT,
  };
}
