import { SCHEMA_VERSION, isColor, isShape, maxNodeSize, minNodeSize } from './constants.js';
import { isValidNavigationStep } from './navigation.js';
import { isAssetPath } from './paths.js';
import { validateTimeline } from './timeline.js';
import { has, isIntegerInRange, isNonBlankString, isPlainObject } from './values.js';
import { isValidVisual } from '../visuals/visual.js';

const COLLECTIONS = [
  ['nodeTypes', 'Node types'],
  ['edgeTypes', 'Edge types'],
  ['nodes', 'Nodes'],
  ['edges', 'Edges'],
  ['attachments', 'Attachments'],
];
const APPEARANCE_KEYS = ['size', 'shape', 'color', 'visual'];
const LAYOUT_LISTS = [['positions2d', ['x', 'y']], ['positions3d', ['x', 'y', 'z']]];

function isNodeSize(value) {
  return isIntegerInRange(value, minNodeSize, maxNodeSize);
}

function structureMessages(value) {
  const messages = [];
  const graph = value.graph;
  if (!isPlainObject(graph) || typeof graph.id !== 'string' || !isNonBlankString(graph.title)) {
    messages.push('Graph needs an ID and title.');
  }
  for (const [key] of COLLECTIONS) {
    if (!Array.isArray(value[key])) messages.push(`${key} must be a list.`);
  }
  return messages;
}

function identifierMessages(document) {
  const messages = [];
  for (const [key, collection] of COLLECTIONS) {
    const seen = new Set();
    for (const item of document[key]) {
      const id = item?.id;
      if (!isNonBlankString(id) || seen.has(id)) messages.push(`${collection} has a missing or duplicate ID.`);
      else seen.add(id);
    }
  }
  return messages;
}

function navigationMessages(document) {
  if (!has(document, 'navigation')) return [];
  const navigation = document.navigation;
  if (!isPlainObject(navigation) || !Array.isArray(navigation.steps)) return ['Ordered navigation needs a list of steps.'];
  return navigation.steps
    .filter((step) => !isValidNavigationStep(document, step))
    .map(() => 'Invalid ordered navigation step or missing target.');
}

function isValidLayoutList(points, coordinates, nodeIds) {
  if (!Array.isArray(points)) return false;
  const seen = new Set();
  for (const point of points) {
    if (!isPlainObject(point) || !nodeIds.has(point.id) || seen.has(point.id)) return false;
    if (!coordinates.every((axis) => Number.isFinite(point[axis]))) return false;
    seen.add(point.id);
  }
  return true;
}

function layoutMessages(document, ids) {
  if (!has(document, 'layout')) return [];
  const layout = document.layout;
  if (!isPlainObject(layout) || (layout.mode !== '2d' && layout.mode !== '3d')) return ['Invalid saved layout view mode.'];
  return LAYOUT_LISTS
    .filter(([list, coordinates]) => !isValidLayoutList(layout[list], coordinates, ids.nodes))
    .map(([list]) => `Invalid saved layout coordinates: ${list}.`);
}

function typeMessages(document) {
  const messages = [];
  if (document.nodeTypes.length === 0 || document.edgeTypes.length === 0) {
    messages.push('At least one node type and one edge type are required.');
  }
  for (const type of document.nodeTypes) {
    const valid = typeof type.label === 'string' && isColor(type.color) && isShape(type.shape)
      && (!has(type, 'size') || isNodeSize(type.size))
      && (!has(type, 'visual') || isValidVisual(type.visual));
    if (!valid) messages.push(`Invalid node type: ${type.id}.`);
  }
  for (const type of document.edgeTypes) {
    if (typeof type.label !== 'string' || !isColor(type.color) || typeof type.directed !== 'boolean') {
      messages.push(`Invalid edge type: ${type.id}.`);
    }
  }
  return messages;
}

function isValidAppearance(appearance) {
  if (!isPlainObject(appearance)) return false;
  if (!Object.keys(appearance).every((key) => APPEARANCE_KEYS.includes(key))) return false;
  return (!has(appearance, 'visual') || isValidVisual(appearance.visual))
    && (!has(appearance, 'size') || isNodeSize(appearance.size))
    && (!has(appearance, 'shape') || isShape(appearance.shape))
    && (!has(appearance, 'color') || isColor(appearance.color));
}

function hasKnownAttachments(item, attachmentIds) {
  return Array.isArray(item.attachmentIds) && item.attachmentIds.every((id) => attachmentIds.has(id));
}

function hasValidDetails(properties) {
  return Object.entries(properties).every(([name, value]) => isNonBlankString(name) && typeof value === 'string');
}

function nodeMessages(document, ids) {
  const messages = [];
  for (const node of document.nodes) {
    const valid = ids.nodeTypes.has(node.typeId) && isNonBlankString(node.label)
      && typeof node.notes === 'string' && isPlainObject(node.properties);
    if (!valid) messages.push(`Invalid node: ${node.id}.`);
    else if (!hasValidDetails(node.properties)) messages.push(`Invalid details on node: ${node.id}.`);
    if (has(node, 'appearance') && !isValidAppearance(node.appearance)) messages.push(`Invalid appearance on node: ${node.id}.`);
    if (!hasKnownAttachments(node, ids.attachments)) messages.push(`Node ${node.id} refers to a missing attachment.`);
  }
  return messages;
}

function edgeMessages(document, ids) {
  const messages = [];
  for (const edge of document.edges) {
    const valid = ids.edgeTypes.has(edge.typeId) && ids.nodes.has(edge.sourceId) && ids.nodes.has(edge.targetId)
      && typeof edge.notes === 'string' && typeof edge.status === 'string';
    if (!valid) messages.push(`Invalid edge: ${edge.id}.`);
    if (!hasKnownAttachments(edge, ids.attachments)) messages.push(`Edge ${edge.id} refers to a missing attachment.`);
  }
  return messages;
}

function isAudio(attachment) {
  return typeof attachment.mime === 'string' && attachment.mime.startsWith('audio/');
}

function isValidTranscriptReference(attachment, attachments) {
  const target = attachments.find((candidate) => candidate.id === attachment.transcriptId);
  return isAudio(attachment) && target !== undefined && target !== attachment
    && target.mime === 'application/json' && !has(target, 'transcriptId');
}

function attachmentMessages(document) {
  const messages = [];
  const paths = new Set();
  for (const attachment of document.attachments) {
    const valid = isAssetPath(attachment.path) && !paths.has(attachment.path)
      && typeof attachment.name === 'string' && typeof attachment.mime === 'string'
      && typeof attachment.source === 'string'
      && (!has(attachment, 'caption') || typeof attachment.caption === 'string');
    paths.add(attachment.path);
    if (!valid) messages.push(`Invalid attachment: ${attachment.id}.`);
    if (has(attachment, 'description') && typeof attachment.description !== 'string') {
      messages.push(`Invalid attachment description: ${attachment.id}.`);
    }
    if (has(attachment, 'transcriptId') && !isValidTranscriptReference(attachment, document.attachments)) {
      messages.push(`Invalid transcript reference: ${attachment.id}.`);
    }
  }
  return messages;
}

function collectionIds(document) {
  const ids = {};
  for (const [key] of COLLECTIONS) ids[key] = new Set(document[key].map((item) => item.id));
  return ids;
}

// Every message for a value, in a fixed order; never throws. The early steps
// stop the run, since the later ones rely on the structure they check.
export function validateGraph(value) {
  if (!isPlainObject(value) || value.schemaVersion !== SCHEMA_VERSION) return ['Unsupported or missing graph schema version.'];
  const structure = structureMessages(value);
  if (structure.length > 0) return structure;
  const identifiers = identifierMessages(value);
  if (identifiers.length > 0) return identifiers;
  const ids = collectionIds(value);
  return [
    ...validateTimeline(value),
    ...navigationMessages(value),
    ...layoutMessages(value, ids),
    ...typeMessages(value),
    ...nodeMessages(value, ids),
    ...edgeMessages(value, ids),
    ...attachmentMessages(value),
  ];
}

// Callers show a refused document as one error of its first four messages.
export function validationErrorText(messages) {
  return messages.slice(0, 4).join(' ');
}

export function assertValidGraph(value) {
  const messages = validateGraph(value);
  if (messages.length > 0) throw new Error(validationErrorText(messages));
}
