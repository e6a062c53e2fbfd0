import { activateOnKeys } from '../dom/activate-keys.js';

// The HTML labels over the 3D view: one per 3D node, kept in the view's
// `graph3dLabels` map, shown and placed by the label loop on every frame.
// The loop's own records, in node order, remember what each label shows,
// so that a frame writes only what changed and reads nothing back.
// container: #graph-3d-labels; onSelect(id) selects a node.
export function createLabelOverlay(container, state, onSelect) {
  let records = [];

  function createLabel({ id, label, color }) {
    const element = document.createElement('div');
    element.className = 'graph-3d-label';
    element.dataset.id = id;
    element.textContent = label;
    element.style.setProperty('--label-color', color);
    element.hidden = true;
    element.tabIndex = 0;
    element.setAttribute('role', 'button');
    element.setAttribute('aria-label', `Open ${label}`);
    element.addEventListener('click', () => onSelect(id));
    activateOnKeys(element, () => onSelect(id));
    return element;
  }

  function clear() {
    records = [];
    state.graph3dLabels.clear();
    container.replaceChildren();
  }

  // entries: {id, label, color} in node order.
  function rebuild(entries) {
    clear();
    records = entries.map((entry) => ({ element: createLabel(entry), shown: false, left: null, top: null }));
    entries.forEach((entry, index) => state.graph3dLabels.set(entry.id, records[index].element));
    container.append(...records.map((record) => record.element));
  }

  function place(record, left, top) {
    const { element } = record;
    if (record.left !== left || record.top !== top) {
      element.style.left = `${left}px`;
      element.style.top = `${top}px`;
      record.left = left;
      record.top = top;
    }
    if (!record.shown) {
      element.hidden = false;
      record.shown = true;
    }
  }

  // placements: in node order, two numbers a label, its left and top when
  // it shows in this frame, NaN when it hides.
  function show(placements) {
    records.forEach((record, index) => {
      const left = placements[index * 2];
      if (!Number.isNaN(left)) {
        place(record, left, placements[index * 2 + 1]);
      } else if (record.shown) {
        record.element.hidden = true;
        record.shown = false;
      }
    });
  }

  // marks(id) → {selected, dimmed}.
  function mark(marks) {
    for (const [id, element] of state.graph3dLabels) {
      const { selected, dimmed } = marks(id);
      element.classList.toggle('selected', selected);
      element.classList.toggle('dimmed', dimmed);
    }
  }

  return { rebuild, clear, show, mark };
}
