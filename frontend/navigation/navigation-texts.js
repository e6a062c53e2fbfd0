// The words of ordered navigation: step labels, the footer's status line,
// the step count and the Next button's label.

export function planSteps(graph) {
  const steps = graph?.navigation?.steps;
  return Array.isArray(steps) ? steps : [];
}

function itemLabel(graph, step) {
  if (step.kind === 'graph') return step.autoAdvance === true ? 'Graph transition' : 'Full graph view';
  if (step.kind === 'node') {
    const node = graph.nodes.find((candidate) => candidate.id === step.id);
    return node ? `Node · ${node.label}` : 'Missing node';
  }
  const edge = graph.edges.find((candidate) => candidate.id === step.id);
  if (!edge) return 'Missing link';
  const labelOf = (id) => graph.nodes.find((node) => node.id === id)?.label ?? '';
  const type = graph.edgeTypes.find((candidate) => candidate.id === edge.typeId);
  return `Link · ${labelOf(edge.sourceId)} — ${type?.label ?? ''} — ${labelOf(edge.targetId)}`;
}

export function navigationLabel(graph, step) {
  if (typeof step?.attachmentId !== 'string') return itemLabel(graph, step);
  const attachment = graph.attachments.find((candidate) => candidate.id === step.attachmentId);
  return `${attachment?.name ?? 'Missing attachment'} · ${itemLabel(graph, step)}`;
}

// label: the current step's label (unused before the first step).
export function navigationStatus(count, index, label) {
  if (count === 0) return 'Add steps to choose what opens next.';
  if (index < 0) return `${count} ${count === 1 ? 'step' : 'steps'} · Ready to start`;
  return `${index + 1} of ${count} · ${label}`;
}

export function navigationCount(count, index) {
  return `${index + 1} / ${count}`;
}

export function nextStepLabel(index) {
  return index < 0 ? 'Start plan' : 'Next step';
}

export function pointCountText(count) {
  return `${count} ${count === 1 ? 'point' : 'points'}`;
}
