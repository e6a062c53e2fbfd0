import { PREVIEW_FAILED } from './viewer-markup.js';

// Files the engine cannot show say so in the viewer's words, wherever they
// are shown: the viewer, and the detail dialog's attachment cards, where a
// picture would otherwise be a broken box and a sound the control's "Error".
const FAILING_MEDIA = new Set(['img', 'video', 'audio']);

export function previewFailedLine(doc, className) {
  const line = doc.createElement('p');
  line.className = className;
  line.textContent = PREVIEW_FAILED;
  return line;
}

// A picture, video or audio inside `container` that fails to load is
// replaced by that line, of class `className`, after onFailed(element).
// Load errors do not bubble, so the container listens as they go down.
export function replaceFailedMedia(container, { doc, className, signal, onFailed = () => {} }) {
  container.addEventListener('error', (event) => {
    const failed = event.target;
    if (!FAILING_MEDIA.has(failed?.localName) || !container.contains(failed)) return;
    onFailed(failed);
    failed.replaceWith(previewFailedLine(doc, className));
  }, { signal, capture: true });
}
