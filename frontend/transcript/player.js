import { formatMinSec, wordAt } from './parse.js';
import { followScrollTop, passageSegments, transcriptStatus, wordsByPassage } from './player-model.js';

const MEDIA_EVENTS = ['timeupdate', 'seeking', 'seeked', 'loadedmetadata', 'play', 'pause', 'ended', 'ratechange'];

function element(doc, tag, className, text) {
  const node = doc.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function buildToolbar(doc) {
  const toolbar = element(doc, 'div', 'transcript-toolbar');
  const followLabel = element(doc, 'label', 'transcript-follow');
  const follow = doc.createElement('input');
  follow.type = 'checkbox';
  follow.checked = true;
  followLabel.append(follow, ' Follow playback');
  const status = element(doc, 'span', 'transcript-status');
  toolbar.append(followLabel, status);
  return { toolbar, follow, status };
}

function wordButton(doc, word) {
  const button = element(doc, 'button', 'transcript-word', word.text);
  button.type = 'button';
  button.dataset.wordIndex = String(word.index);
  button.title = `Seek to ${formatMinSec(word.startMs)}`;
  return button;
}

function passageSection(doc, passage, passageWords, register) {
  const section = element(doc, 'section', 'transcript-passage');
  const speaker = element(doc, 'div', 'transcript-speaker', passage.speakerName || 'Speaker');
  speaker.append(' ', element(doc, 'time', '', formatMinSec(passage.startMs)));
  const paragraph = element(doc, 'p', 'transcript-text');
  for (const segment of passageSegments(passage.text, passageWords)) {
    if (segment.word) {
      const button = wordButton(doc, segment.word);
      register(segment.word, button);
      paragraph.append(button);
    } else {
      paragraph.append(segment.text);
    }
  }
  section.append(speaker, paragraph);
  return section;
}

function buildScrollArea(doc, transcript, register) {
  const scroll = element(doc, 'div', 'transcript-scroll');
  scroll.tabIndex = 0;
  scroll.setAttribute('role', 'region');
  scroll.setAttribute('aria-label', 'Transcript text');
  const passages = transcript.data.passages;
  if (passages.length === 0) {
    scroll.append(element(doc, 'p', 'muted-copy', 'This export contains no transcript passages.'));
    return scroll;
  }
  const groups = wordsByPassage(transcript.words, passages.length);
  passages.forEach((passage, index) => scroll.append(passageSection(doc, passage, groups[index], register)));
  return scroll;
}

// Highlights the spoken word while the audio plays and seeks on a click.
// Every text of the transcript enters the page as text, never as markup.
export function mountTranscriptPlayer(block, transcript) {
  const doc = block.ownerDocument;
  const audio = block.querySelector('audio');
  const disclosure = block.querySelector('.audio-transcript');
  const content = disclosure.querySelector('.transcript-content');
  const buttons = new Map();
  const wordOfButton = new Map();
  const { toolbar, follow, status } = buildToolbar(doc);
  const scroll = buildScrollArea(doc, transcript, (word, button) => {
    buttons.set(word.index, button);
    wordOfButton.set(button, word);
  });
  content.replaceChildren(toolbar, scroll);

  const listeners = new AbortController();
  let disposed = false;
  let frame = 0;
  let highlighted = null;
  let highlightedNext;

  function highlight(button, next, found) {
    if (highlighted) {
      highlighted.classList.remove('is-current', 'is-next');
      highlighted.removeAttribute('aria-current');
    }
    if (button) {
      button.classList.add(next ? 'is-next' : 'is-current');
      button.setAttribute('aria-current', 'true');
    }
    status.textContent = transcriptStatus(found, transcript.words.length);
    highlighted = button;
    highlightedNext = next;
  }

  function follows() {
    return disclosure.open && follow.checked;
  }

  function scrollToWord(button) {
    const top = followScrollTop(button.getBoundingClientRect(), scroll.getBoundingClientRect(), scroll.scrollTop);
    if (top !== null) scroll.scrollTop = top;
  }

  function update(force = false) {
    if (disposed) return;
    const found = wordAt(transcript.words, audio.currentTime * 1000);
    const button = found ? buttons.get(found.word.index) : null;
    const next = found ? found.next : null;
    const moved = button !== highlighted || next !== highlightedNext;
    if (moved) highlight(button, next, found);
    if (button && follows() && (moved || force)) scrollToWord(button);
  }

  function stopLoop() {
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
  }

  function shouldLoop() {
    return !disposed && !audio.paused && disclosure.open;
  }

  function onFrame() {
    frame = 0;
    update();
    if (shouldLoop()) frame = requestAnimationFrame(onFrame);
  }

  function restartLoop() {
    stopLoop();
    if (shouldLoop()) frame = requestAnimationFrame(onFrame);
  }

  const options = { signal: listeners.signal };
  for (const type of MEDIA_EVENTS) {
    audio.addEventListener(type, () => {
      update();
      restartLoop();
    }, options);
  }
  for (const [target, type] of [[disclosure, 'toggle'], [follow, 'change']]) {
    target.addEventListener(type, () => {
      update(true);
      restartLoop();
    }, options);
  }
  scroll.addEventListener('click', (event) => {
    const button = event.target.closest('.transcript-word');
    if (!button) return;
    audio.currentTime = wordOfButton.get(button).startMs / 1000;
    update(true);
  }, options);

  update(true);
  return () => {
    disposed = true;
    stopLoop();
    listeners.abort();
  };
}
