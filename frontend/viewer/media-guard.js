import { PRESS_PLAY } from './viewer-markup.js';

// In presentation mode the viewer's first audio or video plays by itself,
// a video in full screen. When the engine refuses to start sound without a
// recent click, a status line asks for Play instead. WebKit refuses full
// screen without a click too; that refusal is quietly ignored. Answers the
// clean-up.
function leaveFullscreen(media) {
  const doc = media.ownerDocument;
  if (doc.fullscreenElement === media) doc.exitFullscreen().catch(() => {});
}

export function bindMediaGuard(content) {
  const media = content.querySelector('audio, video');
  if (!media) return () => {};
  const doc = media.ownerDocument;
  const listeners = new AbortController();
  let disposed = false;
  let status = null;

  const removeStatus = () => {
    status?.remove();
    status = null;
  };

  function askForPlay() {
    if (disposed || status || !media.paused) return;
    status = doc.createElement('p');
    status.className = 'viewer-media-status';
    status.setAttribute('role', 'status');
    status.textContent = PRESS_PLAY;
    const body = content.querySelector('.viewer-body');
    if (body) body.before(status);
    else content.prepend(status);
  }

  media.addEventListener('play', removeStatus, { signal: listeners.signal });
  media.addEventListener('error', removeStatus, { signal: listeners.signal });
  media.play().catch((error) => {
    if (error?.name === 'NotAllowedError') askForPlay();
  });

  if (media.localName === 'video') {
    media.addEventListener('ended', () => leaveFullscreen(media), { signal: listeners.signal });
    media.requestFullscreen?.().then(
      () => {
        if (disposed || media.ended) leaveFullscreen(media);
      },
      () => {},
    );
  }

  return () => {
    disposed = true;
    listeners.abort();
    removeStatus();
    media.pause();
    leaveFullscreen(media);
  };
}
