// The node or link of a graph with that kind and id, or null.
export function findItem(graph, kind, id) {
  const list = kind === 'node' ? graph.nodes : kind === 'edge' ? graph.edges : null;
  return list?.find((item) => item.id === id) ?? null;
}
