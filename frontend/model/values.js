// Small value tests shared by the graph rules, the visuals and the transcript
// parser. Graph documents are plain JSON, so "present" means an own member.

export function isPlainObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function has(object, key) {
  return Object.hasOwn(object, key);
}

export function isNonBlankString(value) {
  return typeof value === 'string' && value.trim() !== '';
}

export function isNumberInRange(value, min, max) {
  return typeof value === 'number' && Number.isFinite(value) && value >= min && value <= max;
}

export function isIntegerInRange(value, min, max) {
  return Number.isInteger(value) && value >= min && value <= max;
}

// Lengths as the stored format counts them: Unicode code points.
export function codePointLength(text) {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

export function nowIso() {
  return new Date().toISOString();
}
