import { PDF_FULLSCREEN_REFUSED } from './viewer-markup.js';

// The PDF shell's "Full screen" button. WebKit refuses full screen without
// a recent click (with a TypeError, not a NotAllowedError), so every
// refusal is a normal outcome shown in the status line. Answers the
// clean-up.
export function bindPdfFullscreen(content) {
  const shell = content.querySelector('.viewer-pdf-shell');
  const button = shell?.querySelector('[data-pdf-fullscreen]');
  if (!button) return () => {};
  const doc = shell.ownerDocument;
  const status = shell.querySelector('.viewer-pdf-status');
  const isFull = () => doc.fullscreenElement === shell;
  let wasFull = false;

  async function toggle() {
    const hadFocus = doc.activeElement === button;
    status.textContent = '';
    status.hidden = true;
    button.disabled = true;
    try {
      if (isFull()) await doc.exitFullscreen();
      else await shell.requestFullscreen();
    } catch {
      status.textContent = PDF_FULLSCREEN_REFUSED;
      status.hidden = false;
    } finally {
      button.disabled = false;
      // WebKit moves the focus of a disabled button to the page when the
      // change takes a moment; a keyboard user keeps their place.
      if (hadFocus && (doc.activeElement === doc.body || !doc.activeElement)) button.focus();
    }
  }

  function onChange() {
    const full = isFull();
    button.textContent = full ? 'Exit full screen' : 'Full screen';
    button.setAttribute('aria-pressed', String(full));
    if (wasFull && !full) button.focus();
    wasFull = full;
  }

  button.addEventListener('click', toggle);
  doc.addEventListener('fullscreenchange', onChange);
  return () => {
    button.removeEventListener('click', toggle);
    doc.removeEventListener('fullscreenchange', onChange);
    if (isFull()) doc.exitFullscreen().catch(() => {});
  };
}
