import { SCHEMA_VERSION, defaultNodeSize } from './constants.js';
import { newId } from './ids.js';
import { has, isNonBlankString, isPlainObject, nowIso } from './values.js';

export function newGraph(title = 'Untitled graph') {
  const now = nowIso();
  return {
    schemaVersion: SCHEMA_VERSION,
    graph: { id: newId('graph'), title, description: '', createdAt: now, updatedAt: now },
    nodeTypes: [
      { id: 'person', label: 'Person', color: '#80c6df', shape: 'circle' },
      { id: 'event', label: 'Event', color: '#f2a967', shape: 'diamond' },
    ],
    edgeTypes: [
      { id: 'perpetrator', label: 'perpetrator in', color: '#ed8679', directed: true },
      { id: 'victim', label: 'victim in', color: '#81b4d3', directed: true },
    ],
    nodes: [],
    edges: [],
    attachments: [],
  };
}

export function touchUpdatedAt(document) {
  document.graph.updatedAt = nowIso();
}

// The node's own appearance wins member by member; a node's {kind "shape"}
// therefore hides an icon or image of its type.
export function effectiveAppearance(node, type) {
  const own = isPlainObject(node?.appearance) ? node.appearance : {};
  const base = isPlainObject(type) ? type : {};
  const pick = (key) => (has(own, key) ? own[key] : base[key]);
  const appearance = { size: pick('size') ?? defaultNodeSize, shape: pick('shape'), color: pick('color') };
  const visual = pick('visual');
  if (visual !== undefined) appearance.visual = visual;
  return appearance;
}

// Folds the legacy caption into the description: both texts kept in that
// order unless blank or a repeat, joined by a blank line.
export function migrateCaptions(document) {
  if (!Array.isArray(document?.attachments)) return false;
  let migrated = false;
  for (const attachment of document.attachments) {
    if (!isPlainObject(attachment) || !has(attachment, 'caption')) continue;
    migrated = true;
    const kept = [];
    for (const text of [attachment.description, attachment.caption]) {
      if (!isNonBlankString(text)) continue;
      if (kept.some((earlier) => earlier.trim() === text.trim())) continue;
      kept.push(text);
    }
    const description = kept.join('\n\n');
    if (description !== '') attachment.description = description;
    delete attachment.caption;
  }
  return migrated;
}
