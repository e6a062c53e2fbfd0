// Page-made ids: the prefix, a hyphen and a random version-4 UUID. Without a
// cryptographic generator the id still has to be unique within one page, so
// it falls back to the time and a random number.
export function newId(prefix = 'id') {
  const crypto = globalThis.crypto;
  if (typeof crypto?.randomUUID === 'function') return `${prefix}-${crypto.randomUUID()}`;
  return `${prefix}-${Date.now()}-${Math.random().toString(36).slice(2)}`;
}
