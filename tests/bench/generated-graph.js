// The benchmarks' graph: node and link types of every kind the 2D view
// draws, and links drawn from a seeded generator, so that every run of a
// benchmark sees the same graph.
import { randomSource } from './random-source.js';

export const NODE_TYPES = [
  { id: 'person', label: 'Person', color: '#80c6df', shape: 'circle' },
  { id: 'event', label: 'Event', color: '#f2a967', shape: 'diamond' },
  { id: 'place', label: 'Place', color: '#8fcf9f', shape: 'square', visual: { kind: 'icon', name: 'map-pin' } },
];

const EDGE_TYPES = [
  { id: 'saw', label: 'saw', color: '#ed8679', directed: true },
  { id: 'near', label: 'near', color: '#81b4d3', directed: false },
];

// appearance(index): the node's own appearance, or undefined.
export function generatedGraph({ nodeCount, linkCount, nodeTypes = NODE_TYPES, appearance = () => undefined }) {
  const random = randomSource(2026);
  const nodes = Array.from({ length: nodeCount }, (_, index) => {
    const node = {
      id: `n${index}`, typeId: nodeTypes[index % nodeTypes.length].id, label: `Node ${index} of the benchmark graph`,
      notes: '', properties: {}, attachmentIds: [],
    };
    const own = appearance(index);
    return own ? { ...node, appearance: own } : node;
  });
  const edges = Array.from({ length: linkCount }, (_, index) => {
    const source = Math.floor(random() * nodeCount);
    const target = (source + 1 + Math.floor(random() * (nodeCount - 1))) % nodeCount;
    return {
      id: `e${index}`, sourceId: `n${source}`, targetId: `n${target}`, typeId: EDGE_TYPES[index % 2].id,
      status: 'reported', notes: '', attachmentIds: [],
    };
  });
  return {
    schemaVersion: 1,
    graph: { id: 'bench', title: 'Benchmark', description: '', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
    nodeTypes, edgeTypes: EDGE_TYPES, nodes, edges, attachments: [],
  };
}
