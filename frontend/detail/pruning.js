import { isValidNavigationStep } from '../model/navigation.js';

// The attachments that stay: every one an item lists, and the transcript of
// every one that stays.
function keptAttachmentIds(graph) {
  const kept = new Set([...graph.nodes, ...graph.edges].flatMap((item) => item.attachmentIds ?? []));
  for (const attachment of graph.attachments) {
    if (kept.has(attachment.id) && typeof attachment.transcriptId === 'string') kept.add(attachment.transcriptId);
  }
  return kept;
}

// Drops the attachments nothing lists any more, and their file records
// (the stored copies stay in the library), and the presentation steps that
// no longer point at something. Answers whether a step was dropped.
export function pruneAttachments(graph, assetFiles) {
  const kept = keptAttachmentIds(graph);
  const dropped = graph.attachments.filter((attachment) => !kept.has(attachment.id));
  graph.attachments = graph.attachments.filter((attachment) => kept.has(attachment.id));
  const keptPaths = new Set(graph.attachments.map((attachment) => attachment.path));
  for (const { path } of dropped) if (!keptPaths.has(path)) assetFiles.delete(path);
  const steps = graph.navigation?.steps;
  if (!Array.isArray(steps)) return false;
  graph.navigation.steps = steps.filter((step) => isValidNavigationStep(graph, step));
  return graph.navigation.steps.length !== steps.length;
}
