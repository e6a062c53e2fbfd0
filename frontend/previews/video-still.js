import { stillSeekTime, stillSize } from './still-cache.js';

// Takes one frame near the start of a video into a canvas. The video is
// muted and never shown; the canvas may hold a frame of another origin, so
// nothing ever reads its pixels back.
const HAVE_CURRENT_DATA = 2;
const FRAME_TOLERANCE_S = 0.05;
const EVENTS = ['loadedmetadata', 'loadeddata', 'seeked', 'timeupdate', 'canplay', 'error'];

function drawFrame(video) {
  const size = stillSize(video.videoWidth, video.videoHeight);
  const canvas = video.ownerDocument.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.getContext('2d').drawImage(video, 0, 0, size.width, size.height);
  return canvas;
}

// The loader of the still cache: settle(canvas or null) once; answers the
// release that removes the listeners and the video's source.
export function loadVideoStill(url, settle, doc = document) {
  const video = doc.createElement('video');
  video.muted = true;
  video.playsInline = true;
  video.preload = 'auto';
  let target = null;

  function seek() {
    if (!video.videoWidth || !video.videoHeight) {
      settle(null);
      return;
    }
    target = stillSeekTime(video.duration);
    video.currentTime = target;
  }

  function frameReady() {
    return target !== null && !video.seeking && video.readyState >= HAVE_CURRENT_DATA
      && Math.abs(video.currentTime - target) <= FRAME_TOLERANCE_S;
  }

  function onEvent(event) {
    try {
      if (event.type === 'error') settle(null);
      else if (event.type === 'loadedmetadata') seek();
      if (frameReady()) settle(drawFrame(video));
    } catch {
      settle(null);
    }
  }

  for (const name of EVENTS) video.addEventListener(name, onEvent);
  video.src = url;
  return () => {
    for (const name of EVENTS) video.removeEventListener(name, onEvent);
    video.removeAttribute('src');
    video.load();
  };
}

// Puts the still of a video card in place of its file icon, once it is
// there and the card is still in the page. Copying keeps the cached canvas
// free to serve other cards.
// A copy that fails leaves the symbol in place.
export async function drawVideoStill(card, still) {
  const canvas = await still;
  if (!canvas || !card.isConnected) return;
  const copy = card.ownerDocument.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  copy.className = 'preview-video-still';
  try {
    copy.getContext('2d').drawImage(canvas, 0, 0);
  } catch {
    return;
  }
  card.querySelector('.preview-file-icon')?.replaceWith(copy);
  const play = card.querySelector('.preview-play');
  if (play) play.hidden = false;
}
