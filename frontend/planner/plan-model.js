import { moveItem } from '../model/move-item.js';
import { planSteps } from '../navigation/navigation-texts.js';

// The presentation plan editor without the page: the working copy of the
// plan, the choices it is built from, and each edit with the status line it
// reads and where the keyboard focus goes next. Nothing reaches the graph
// until the page saves the working copy.
export const FIRST_STATUS = 'Click Add beside an item to append it to the end of the plan.';

function fileChoices(attachments, kind, item) {
  const ids = Array.isArray(item.attachmentIds) ? item.attachmentIds : [];
  return ids
    .map((id) => attachments.get(id))
    .filter(Boolean)
    .map((attachment) => ({ step: { kind, id: item.id, attachmentId: attachment.id }, attachment }));
}

// Every item that can become a point, in this order: the full graph view,
// each node followed by its files, each link followed by its files. A node
// or link choice lists its files' choices as `files`.
export function planChoices(graph) {
  const choices = [{ step: { kind: 'graph' } }];
  const attachments = new Map(graph.attachments.map((attachment) => [attachment.id, attachment]));
  for (const [kind, items] of [['node', graph.nodes], ['edge', graph.edges]]) {
    for (const item of items) {
      const files = fileChoices(attachments, kind, item);
      choices.push({ step: { kind, id: item.id }, item, files }, ...files);
    }
  }
  return choices;
}

// label(step) → text; canEdit() → whether edits are allowed now.
export function createPlanEditor({ graph, label, canEdit }) {
  const working = planSteps(graph).map((step) => ({ ...step }));
  const choices = planChoices(graph);

  function add(choice) {
    if (!canEdit() || !choices[choice]) return null;
    const step = { ...choices[choice].step };
    working.push(step);
    return { status: `Point ${working.length} added at the end: ${label(step)}.`, focus: { kind: 'last-point' } };
  }

  function remove(position) {
    if (!canEdit() || position < 0 || position >= working.length) return null;
    working.splice(position, 1);
    const focus = working.length === 0
      ? { kind: 'first-add' } : { kind: 'remove', index: Math.min(position, working.length - 1) };
    return { status: `Point ${position + 1} removed. ${working.length} remaining.`, focus };
  }

  // A move outside the plan changes nothing and answers null; the sortable
  // list itself keeps the focus on the moved point's handle.
  function move(from, to) {
    const inside = (index) => Number.isInteger(index) && index >= 0 && index < working.length;
    if (!canEdit() || !inside(from) || !inside(to) || from === to) return null;
    moveItem(working, from, to);
    return { status: `Point moved to position ${to + 1}.` };
  }

  function setAutoAdvance(position, on) {
    const step = working[position];
    if (!canEdit() || step?.kind !== 'graph') return null;
    if (on) step.autoAdvance = true;
    else delete step.autoAdvance;
    const status = on
      ? 'This overview will continue into the next point automatically.' : 'This overview will wait for Next.';
    return { status, focus: { kind: 'auto-advance', index: position } };
  }

  return { steps: working, choices, add, remove, move, setAutoAdvance };
}
