import { edgeScrollSpeed, keyboardTarget, scrollStep } from './sortable-geometry.js';

const rowsOf = (list) => [...list.querySelectorAll('[data-sort-row]')];

function scrollableAncestor(element) {
  for (let node = element; node; node = node.parentElement) {
    const { overflowY, overflowX } = getComputedStyle(node);
    const scrolls = /(auto|scroll)/.test(`${overflowY} ${overflowX}`);
    if (scrolls && (node.scrollHeight > node.clientHeight || node.scrollWidth > node.clientWidth)) return node;
  }
  return document.scrollingElement;
}

// Scrolls the list's scrollable ancestor while a drag nears its edges.
function createEdgeScroller(list) {
  let frame = 0;
  let last = 0;
  let speed = { x: 0, y: 0 };
  let box = null;

  function tick(now) {
    box.scrollBy(scrollStep(speed.x, now - last), scrollStep(speed.y, now - last));
    last = now;
    frame = requestAnimationFrame(tick);
  }

  return {
    follow(event) {
      box = scrollableAncestor(list);
      const rect = box === document.scrollingElement
        ? { top: 0, left: 0, bottom: innerHeight, right: innerWidth } : box.getBoundingClientRect();
      speed = { x: edgeScrollSpeed(event.clientX, rect.left, rect.right), y: edgeScrollSpeed(event.clientY, rect.top, rect.bottom) };
      if ((speed.x || speed.y) && !frame) {
        last = performance.now();
        frame = requestAnimationFrame(tick);
      } else if (!speed.x && !speed.y) this.stop();
    },
    stop() {
      cancelAnimationFrame(frame);
      frame = 0;
    },
  };
}

// The SortableList behaviour: rows ([data-sort-row]) reorder by dragging
// their handles ([data-sort-handle]) or by arrow keys on a handle. Answers
// the operation that removes it again.
export function makeSortable(list, onMove, canEdit = () => true, orientation = 'vertical') {
  const scroller = createEdgeScroller(list);
  const listening = new AbortController();
  const on = (target, type, handler) => target?.addEventListener(type, handler, { signal: listening.signal });
  let dragged = null;

  function clearTarget() {
    for (const row of list.querySelectorAll('.sort-target')) row.classList.remove('sort-target');
  }

  function endDrag() {
    dragged?.classList.remove('sort-dragging');
    dragged = null;
    clearTarget();
    scroller.stop();
  }

  on(list, 'dragstart', (event) => {
    const handle = event.target.closest?.('[data-sort-handle]');
    const row = handle?.closest('[data-sort-row]');
    if (!row || !list.contains(row) || !canEdit()) return;
    dragged = row;
    event.dataTransfer.setData('text/plain', row.dataset.sortRow);
    event.dataTransfer.effectAllowed = 'move';
    row.classList.add('sort-dragging');
  });
  on(list, 'dragover', (event) => {
    if (!dragged) return;
    event.preventDefault();
    scroller.follow(event);
    const row = event.target.closest?.('[data-sort-row]');
    clearTarget();
    if (row && row !== dragged) row.classList.add('sort-target');
  });
  on(list, 'drop', (event) => {
    if (!dragged) return;
    event.preventDefault();
    const rows = rowsOf(list);
    const from = rows.indexOf(dragged);
    const to = rows.indexOf(event.target.closest?.('[data-sort-row]'));
    endDrag();
    if (from >= 0 && to >= 0 && from !== to && canEdit()) onMove(from, to);
  });
  on(list, 'dragend', endDrag);
  on(window, 'blur', endDrag);
  on(list.closest('dialog'), 'close', endDrag);

  on(list, 'keydown', (event) => {
    const handle = event.target.closest?.('[data-sort-handle]');
    const row = handle?.closest('[data-sort-row]');
    if (!row || !canEdit()) return;
    const rows = rowsOf(list);
    const from = rows.indexOf(row);
    const to = keyboardTarget(event.key, from, rows.length, orientation);
    if (from < 0 || to === null) return;
    event.preventDefault();
    onMove(from, to);
    rowsOf(list)[to]?.querySelector('[data-sort-handle]')?.focus();
  });
  return () => {
    endDrag();
    listening.abort();
  };
}
