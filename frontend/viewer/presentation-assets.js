// How the presentation viewer page reaches its attachments: files beside the
// page by relative URLs, and transcripts from the data the page carries.
import { isAssetPath } from '../model/paths.js';
import { parseTranscript } from '../transcript/parse.js';

export const TRANSCRIPT_MISSING_FROM_PRESENTATION = 'Transcript is missing from this presentation.';

// A URL relative to the page, or null for a path the page does not trust
// (the graph view then shows the file as missing).
export function viewerAssetUrl(attachment) {
  const path = attachment?.path;
  if (!isAssetPath(path)) return null;
  return path.split('/').map(encodeURIComponent).join('/');
}

// The graph view's attachment access over `transcripts`, the parsed
// transcripts by attachment id. A presentation never opens a file outside
// the page, so it offers no external opening.
export function presentationAttachments(transcripts) {
  const stored = transcripts !== null && typeof transcripts === 'object' ? transcripts : {};
  return {
    url: viewerAssetUrl,
    async transcript(attachment) {
      if (!attachment || !Object.hasOwn(stored, attachment.id)) throw new Error(TRANSCRIPT_MISSING_FROM_PRESENTATION);
      return parseTranscript(JSON.stringify(stored[attachment.id]));
    },
  };
}
