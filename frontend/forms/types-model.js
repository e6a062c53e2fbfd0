import { newId } from '../model/ids.js';
import { readNodeSize } from './node-form-model.js';

export const NEW_TYPE_COLOR = '#7dc3ba';
export const NEW_TYPE_SHAPE = 'circle';
export const NEW_TYPE_SIZE = 15;

// kind "node" or "edge": the type list and the items that use its types.
const KINDS = {
  node: { types: 'nodeTypes', items: 'nodes', prefix: 'node-type' },
  edge: { types: 'edgeTypes', items: 'edges', prefix: 'edge-type' },
};

function kindOf(kind) {
  const found = KINDS[kind];
  if (!found) throw new Error(`Unknown type kind: ${kind}`);
  return found;
}

export function typesOf(graph, kind) {
  return graph[kindOf(kind).types];
}

// What a type row says after its label.
export function typeDetail(kind, type) {
  if (kind === 'edge') return type.directed ? 'directed' : 'undirected';
  if (type.visual?.kind === 'icon') return type.visual.name;
  if (type.visual?.kind === 'image') return 'image';
  return type.shape;
}

// A type may go unless it is the last of its kind or anything uses it.
export function canRemoveType(graph, kind, id) {
  const { types, items } = kindOf(kind);
  return graph[types].length > 1 && !graph[items].some((item) => item.typeId === id);
}

// Removes the type when it may go; answers whether it went.
export function removeType(graph, kind, id) {
  if (!canRemoveType(graph, kind, id)) return false;
  const list = typesOf(graph, kind);
  const index = list.findIndex((type) => type.id === id);
  if (index < 0) return false;
  list.splice(index, 1);
  return true;
}

export function readTypeForm(kind, data, visualValue) {
  const label = String(data.get('label') ?? '').trim();
  if (label === '') throw new Error('Give this type a name.');
  const color = data.get('color');
  if (kind === 'edge') return { label, color, directed: data.get('directed') === 'true' };
  const size = readNodeSize(data.get('appearance-size'));
  return { label, color, shape: data.get('shape'), visual: visualValue(), size };
}

export function applyTypeForm(graph, kind, type, values) {
  if (type) return Object.assign(type, values);
  const added = { id: newId(kindOf(kind).prefix), ...values };
  typesOf(graph, kind).push(added);
  return added;
}
