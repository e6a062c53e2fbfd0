// Deleting the selected node (with its links) or link from the document.

function linksOf(graph, nodeId) {
  return graph.edges.filter((edge) => edge.sourceId === nodeId || edge.targetId === nodeId);
}

// The question asked before a deletion.
export function deleteQuestion(graph, selection) {
  if (selection.kind === 'edge') return 'Delete this relationship?';
  const node = graph.nodes.find((candidate) => candidate.id === selection.id);
  const count = linksOf(graph, selection.id).length;
  if (count === 0) return `Delete ${node?.label}?`;
  return `Delete ${node?.label} and its ${count} ${count === 1 ? 'link' : 'links'}?`;
}

function withoutPoint(points, id) {
  return Array.isArray(points) ? points.filter((point) => point?.id !== id) : points;
}

// Removes a node with every link at it and its saved layout points, or a
// link alone.
export function removeSelection(graph, selection) {
  if (selection.kind === 'edge') {
    graph.edges = graph.edges.filter((edge) => edge.id !== selection.id);
    return;
  }
  graph.nodes = graph.nodes.filter((node) => node.id !== selection.id);
  graph.edges = graph.edges.filter((edge) => edge.sourceId !== selection.id && edge.targetId !== selection.id);
  if (graph.layout) {
    graph.layout.positions2d = withoutPoint(graph.layout.positions2d, selection.id);
    graph.layout.positions3d = withoutPoint(graph.layout.positions3d, selection.id);
  }
}
