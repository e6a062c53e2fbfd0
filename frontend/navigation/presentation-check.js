import { validateGraph } from '../model/validate.js';
import { isPlainObject } from '../model/values.js';

const CHECK_FAILED = 'Presentation check failed: ';

// The check before presentation mode: a graph that fails validation, or
// whose attachments miss their files, is not presented. Answers the one
// message that says why (the first validation message, then "missing
// <name>" per missing file), or null when it may be presented. hasFile
// (attachment) tells whether the attachment's file is present.
export function presentationCheckMessage(graph, hasFile) {
  const [firstProblem] = validateGraph(graph);
  const attachments = Array.isArray(graph?.attachments) ? graph.attachments.filter(isPlainObject) : [];
  const missing = attachments.filter((attachment) => !hasFile(attachment)).map((attachment) => `missing ${attachment.name}`);
  const reasons = [...(firstProblem === undefined ? [] : [firstProblem]), ...missing];
  return reasons.length > 0 ? CHECK_FAILED + reasons.join('; ') : null;
}
