import { activateOnKeys } from '../dom/activate-keys.js';

// The HTML labels over the 3D view: one per 3D node, kept in the view's
// `graph3dLabels` map, shown and placed by the label loop on every frame.
// Only what changed since the last frame is written.
// container: #graph-3d-labels; onSelect(id) selects a node.
export function createLabelOverlay(container, state, onSelect) {
  const drawnAt = new WeakMap();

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
    state.graph3dLabels.clear();
    container.replaceChildren();
  }

  // entries: {id, label, color} in node order.
  function rebuild(entries) {
    clear();
    const elements = entries.map((entry) => {
      const element = createLabel(entry);
      state.graph3dLabels.set(entry.id, element);
      return element;
    });
    container.append(...elements);
  }

  function place(element, { left, top }) {
    const last = drawnAt.get(element);
    if (last?.left !== left || last?.top !== top) {
      element.style.left = `${left}px`;
      element.style.top = `${top}px`;
      drawnAt.set(element, { left, top });
    }
    if (element.hidden) element.hidden = false;
  }

  // placements: id → {left, top} of the labels shown in this frame.
  function show(placements) {
    for (const [id, element] of state.graph3dLabels) {
      const placement = placements.get(id);
      if (placement) place(element, placement);
      else if (!element.hidden) element.hidden = true;
    }
  }

  // marks(id) → {selected, dimmed}.
  function mark(marks) {
    for (const [id, element] of state.graph3dLabels) {
      const { selected = false, dimmed = false } = marks(id);
      element.classList.toggle('selected', selected);
      element.classList.toggle('dimmed', dimmed);
    }
  }

  return { rebuild, clear, show, mark };
}
