import { newId } from '../model/ids.js';

export const TWO_NODES_NEEDED = 'Add at least two nodes before creating a link.';

// Where a link form starts: the link's ends, else the given start node and
// the first other node.
export function edgeFormEnds(graph, edge, fromId) {
  const nodes = graph.nodes;
  const sourceId = edge?.sourceId ?? (nodes.some((node) => node.id === fromId) ? fromId : nodes[0]?.id);
  const targetId = edge?.targetId ?? nodes.find((node) => node.id !== sourceId)?.id;
  return { sourceId, targetId };
}

export function edgeTypeOptionLabel(type) {
  return `${type.label} · ${type.directed ? 'directed →' : 'undirected —'}`;
}

export function endLabels(type) {
  return type?.directed === false ? ['First node', 'Second node'] : ['From node', 'To node'];
}

export function readEdgeForm(graph, data) {
  const isNode = (id) => graph.nodes.some((node) => node.id === id);
  const sourceId = data.get('sourceId');
  const targetId = data.get('targetId');
  const typeId = data.get('typeId');
  if (!isNode(sourceId) || !isNode(targetId)) throw new Error('Choose two nodes.');
  if (sourceId === targetId) throw new Error('Choose two different nodes.');
  if (!graph.edgeTypes.some((type) => type.id === typeId)) throw new Error('Choose a relationship type.');
  const text = (name) => String(data.get(name) ?? '').trim();
  return { sourceId, targetId, typeId, status: text('status'), notes: text('notes') };
}

// Writes the values into the link, or into a new link appended to the
// graph; answers the link.
export function applyEdgeForm(graph, edge, values) {
  if (edge) return Object.assign(edge, values);
  const added = { id: newId('edge'), ...values, attachmentIds: [] };
  graph.edges.push(added);
  return added;
}
