import { codePointLength, has, isNonBlankString, isNumberInRange, isPlainObject } from './values.js';

const MAX_MARKER_LABEL = 80;

function isValidMarker(marker) {
  return isPlainObject(marker)
    && isNonBlankString(marker.label)
    && codePointLength(marker.label) <= MAX_MARKER_LABEL
    && isNumberInRange(marker.at, 0, 100);
}

function timelineMessages(timeline) {
  if (!isPlainObject(timeline)) return ['Invalid reveal timeline.'];
  const messages = [];
  if (!isNumberInRange(timeline.duration, 1, 3600)) messages.push('Timeline duration must be between 1 and 3600 seconds.');
  if (!Array.isArray(timeline.markers) || !timeline.markers.every(isValidMarker)) messages.push('Invalid timeline markers.');
  return messages;
}

// The reveal positions of the items and the reveal timeline.
export function validateTimeline(document) {
  const messages = [];
  for (const item of [...document.nodes, ...document.edges]) {
    if (has(item, 'revealAt') && !isNumberInRange(item.revealAt, 0, 100)) messages.push(`Invalid reveal position: ${item.id}.`);
  }
  if (has(document, 'timeline')) messages.push(...timelineMessages(document.timeline));
  return messages;
}
