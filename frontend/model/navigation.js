import { has, isPlainObject } from './values.js';

function findById(list, id) {
  if (typeof id !== 'string' || !Array.isArray(list)) return undefined;
  return list.find((item) => item?.id === id);
}

function isValidGraphStep(step) {
  if (has(step, 'id') || has(step, 'attachmentId')) return false;
  return !has(step, 'autoAdvance') || typeof step.autoAdvance === 'boolean';
}

export function isValidNavigationStep(document, step) {
  if (!isPlainObject(step)) return false;
  if (step.kind === 'graph') return isValidGraphStep(step);
  if ((step.kind !== 'node' && step.kind !== 'edge') || has(step, 'autoAdvance')) return false;
  const target = findById(step.kind === 'node' ? document.nodes : document.edges, step.id);
  if (!target) return false;
  if (!has(step, 'attachmentId')) return true;
  const attachmentId = step.attachmentId;
  return typeof attachmentId === 'string'
    && Array.isArray(target.attachmentIds) && target.attachmentIds.includes(attachmentId)
    && findById(document.attachments, attachmentId) !== undefined;
}

// Steps that only carry the camera on to the next point are passed over.
export function skipAutoAdvance(steps, index, direction) {
  let at = index;
  while (steps[at]?.kind === 'graph' && steps[at].autoAdvance === true) {
    const further = at + direction;
    if (further < 0 || further >= steps.length) break;
    at = further;
  }
  return at;
}
