import { newId } from '../model/ids.js';
import { nowIso } from '../model/values.js';

// The built-in demonstration case as the page carries it: the JSON text of
// the page's demo-graph element, the same document the back end embeds.
export function createDemoLibrary(demoJsonText, backend) {
  const records = new Map();

  // A fresh copy under a new id, so that each choice becomes its own project.
  function graph() {
    const copy = JSON.parse(demoJsonText);
    const now = nowIso();
    copy.graph.id = newId('graph');
    copy.graph.createdAt = now;
    copy.graph.updatedAt = now;
    return copy;
  }

  // Attachment path -> built-in file record, one record per path.
  function assets(document) {
    const files = new Map();
    for (const attachment of document.attachments ?? []) {
      if (!records.has(attachment.path)) records.set(attachment.path, backend.demoAsset(attachment));
      files.set(attachment.path, records.get(attachment.path));
    }
    return files;
  }

  return { graph, assets };
}
