// File records: what the page holds for each attachment path.

// A file of the open project in the library, reached through its token.
export function toAssetRecord(entry, readText) {
  const record = Object.freeze({
    token: entry.token,
    session: entry.session,
    path: entry.path,
    name: entry.name,
    mime: entry.mime,
    size: entry.size,
    native: true,
    type: entry.mime,
    text: () => readText(record),
  });
  return record;
}

// A file of the built-in demonstration case, served from the page's own assets.
export function builtinAssetRecord(attachment) {
  return Object.freeze({ native: true, builtin: true, path: attachment.path, type: attachment.mime });
}

export function isBuiltinRecord(record) {
  return record?.native === true && record.builtin === true;
}

export function isLibraryRecord(record) {
  return record?.native === true && record.builtin !== true && typeof record.token === 'string';
}

function referenceFor(attachment, record, remembered) {
  if (isBuiltinRecord(record) && record.path === attachment.path) {
    const stored = remembered?.assets.get(attachment.path);
    return isLibraryRecord(stored) ? stored.token : `builtin:${attachment.path}`;
  }
  if (isLibraryRecord(record)) return record.token;
  throw new Error(`Select ${attachment.name} again with the attachment picker.`);
}

// The references argument of save_project: attachment id -> token, or
// "builtin:" plus the path for a demonstration file not yet in the library.
// remembered is the graph's last session entry, if any.
export function buildReferences(graph, files, remembered) {
  // No prototype, so that an attachment id such as "__proto__" stays a key.
  const references = Object.create(null);
  for (const attachment of graph.attachments) {
    references[attachment.id] = referenceFor(attachment, files.get(attachment.path), remembered);
  }
  return references;
}
