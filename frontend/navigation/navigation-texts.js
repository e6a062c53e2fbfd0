// The words of ordered navigation: step labels, the footer's status line,
// the step count and the Next button's label.

export function planSteps(graph) {
  const steps = graph?.navigation?.steps;
  return Array.isArray(steps) ? steps : [];
}

// The items of a list by id; a missing list is empty.
export const byId = (items) => new Map((Array.isArray(items) ? items : []).map((item) => [item?.id, item]));

// Labels of many steps of one graph, with its items looked up by id once
// (the plan editor labels every node, link and file of a large graph).
export function stepLabeler(graph) {
  const nodes = byId(graph.nodes);
  const edges = byId(graph.edges);
  const edgeTypes = byId(graph.edgeTypes);
  const attachments = byId(graph.attachments);

  function itemLabel(step) {
    if (step.kind === 'graph') return step.autoAdvance === true ? 'Graph transition' : 'Full graph view';
    if (step.kind === 'node') {
      const node = nodes.get(step.id);
      return node ? `Node · ${node.label}` : 'Missing node';
    }
    const edge = edges.get(step.id);
    if (!edge) return 'Missing link';
    const labelOf = (id) => nodes.get(id)?.label ?? '';
    return `Link · ${labelOf(edge.sourceId)} — ${edgeTypes.get(edge.typeId)?.label ?? ''} — ${labelOf(edge.targetId)}`;
  }

  return (step) => {
    if (typeof step?.attachmentId !== 'string') return itemLabel(step);
    return `${attachments.get(step.attachmentId)?.name ?? 'Missing attachment'} · ${itemLabel(step)}`;
  };
}

export function navigationLabel(graph, step) {
  return stepLabeler(graph)(step);
}

// label: the current step's label (unused before the first step).
export function navigationStatus(count, index, label) {
  if (count === 0) return 'Add steps to choose what opens next.';
  if (index < 0) return `${countOf(count, 'step', 'steps')} · Ready to start`;
  return `${index + 1} of ${count} · ${label}`;
}

export function navigationCount(count, index) {
  return `${index + 1} / ${count}`;
}

export function nextStepLabel(index) {
  return index < 0 ? 'Start plan' : 'Next step';
}

// "1 file", "2 files".
export const countOf = (count, one, many) => `${count} ${count === 1 ? one : many}`;

export function pointCountText(count) {
  return countOf(count, 'point', 'points');
}
