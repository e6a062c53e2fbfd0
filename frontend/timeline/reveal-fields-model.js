import { ownRevealAt } from '../model/reveal.js';
import { isNumberInRange } from '../model/values.js';
import { numberFromText, roundTenth } from './timeline-model.js';

// The reveal position of a node or link as its form edits it.
export const REVEAL_POSITION_MESSAGE = 'Choose a reveal position from 0 to 100.';
const NODE_NOTE = 'Stays visible from this point through the end. Timing saves with this form.';

// The position typed into the form on the range's grid of 0.1; throws when
// it is not a number from 0 to 100.
export function readRevealValue(text) {
  const value = numberFromText(text);
  if (!isNumberInRange(value, 0, 100)) throw new Error(REVEAL_POSITION_MESSAGE);
  return roundTenth(value);
}

// A position of 0 is the default and is not stored.
function setRevealAt(item, value) {
  if (value === 0) delete item.revealAt;
  else item.revealAt = value;
}

// Writes the position into the saved item; with bringEndpoints, a link's
// end nodes that would appear later come in at the same point.
export function applyReveal(graph, item, value, { bringEndpoints = false } = {}) {
  setRevealAt(item, value);
  if (!bringEndpoints) return;
  for (const id of [item.sourceId, item.targetId]) {
    const node = graph.nodes.find((candidate) => candidate.id === id);
    if (node && ownRevealAt(node) > value) setRevealAt(node, value);
  }
}

// When the later of a link's two end nodes appears, by their latest
// positions.
export function laterEndpointAt(graph, sourceId, targetId) {
  const at = (id) => ownRevealAt(graph.nodes.find((node) => node.id === id));
  return Math.max(at(sourceId), at(targetId));
}

// The dependency line under the range. laterEndpoint: see laterEndpointAt
// (links only).
export function dependencyText(kind, value, { laterEndpoint = 0, bringEndpoints = false } = {}) {
  if (kind === 'node') return NODE_NOTE;
  if (bringEndpoints) return `On save, later endpoints move to ${value}%. This link appears at ${value}%.`;
  if (laterEndpoint > value) {
    return `Waiting for endpoints: this link appears at ${laterEndpoint}%, when both nodes are visible.`;
  }
  return `This link appears at ${value}%. Both endpoints are visible by then.`;
}

export function offersBringEndpoints(value, { laterEndpoint, bringEndpoints }) {
  return laterEndpoint > value && !bringEndpoints;
}
