import { escapeHtml } from '../dom/escape.js';

// The audio player block: the audio element and, when the attachment has a
// transcript, a closed disclosure that the transcript player fills.
export const LOADING_TRANSCRIPT = 'Loading transcript…';

export function audioPlayerHtml(attachment, url, { hasTranscript }) {
  const transcript = hasTranscript
    ? '<details class="audio-transcript"><summary>Transcript <span class="transcript-hint">Click a word to seek</span></summary>'
      + `<div class="transcript-content"><p class="muted-copy">${LOADING_TRANSCRIPT}</p></div></details>`
    : '';
  return `<div class="audio-player" data-audio-attachment="${escapeHtml(attachment.id)}">`
    + `<audio controls preload="metadata" src="${escapeHtml(url)}" aria-label="${escapeHtml(attachment.name)}"></audio>`
    + `${transcript}</div>`;
}
