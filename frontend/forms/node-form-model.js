import { isColor, isShape, maxNodeSize, minNodeSize } from '../model/constants.js';
import { newId } from '../model/ids.js';

export const NODE_SIZE_MESSAGE = 'Choose a node size from 8 to 36.';

// The notes a node form starts with: the notes, then after a blank line one
// "key: value" line per property with a value; blank parts left out.
export function nodeNotesText(node) {
  const notes = node?.notes ?? '';
  const details = Object.entries(node?.properties ?? {})
    .filter(([, value]) => String(value).trim() !== '')
    .map(([key, value]) => `${key}: ${value}`)
    .join('\n');
  return [notes, details].filter((part) => part !== '').join('\n\n');
}

// A whole number of the size field from 8 to 36, else the size message.
export function readNodeSize(text) {
  const size = String(text ?? '').trim() === '' ? NaN : Number(text);
  if (!Number.isInteger(size) || size < minNodeSize || size > maxNodeSize) throw new Error(NODE_SIZE_MESSAGE);
  return size;
}

// The node form's values, checked in the form's order; visualValue gives the
// visual editor's value (none while the node follows its type) or throws.
export function readNodeForm(data, visualValue) {
  const size = readNodeSize(data.get('appearance-size'));
  const shape = data.get('appearance-shape') ?? '';
  if (shape !== '' && !isShape(shape)) throw new Error('Choose a valid node shape.');
  const inheritColor = data.get('inherit-color') !== null;
  const color = data.get('appearance-color') ?? '';
  if (!inheritColor && !isColor(color)) throw new Error('Choose a valid node color.');
  const visual = visualValue();
  const label = String(data.get('label') ?? '').trim();
  if (label === '') throw new Error('Give this node a name.');
  const appearance = {};
  if (data.get('inherit-size') === null) appearance.size = size;
  if (shape !== '') appearance.shape = shape;
  if (!inheritColor) appearance.color = color;
  if (visual !== undefined) appearance.visual = visual;
  return { typeId: data.get('typeId'), label, notes: String(data.get('notes') ?? '').trim(), appearance };
}

// Writes the values into the node, or into a new node appended to the
// graph; answers the node. Keys the form does not own stay as they are;
// legacy properties now live in the notes.
export function applyNodeForm(graph, node, { typeId, label, notes, appearance }) {
  const target = node ?? { id: newId('node') };
  Object.assign(target, { typeId, label, notes, properties: {} });
  if (!node) target.attachmentIds = [];
  if (Object.keys(appearance).length > 0) target.appearance = appearance;
  else delete target.appearance;
  if (!node) graph.nodes.push(target);
  return target;
}
