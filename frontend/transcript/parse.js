import { isPlainObject } from '../model/values.js';

const NOT_JSON = 'The transcript must be a valid JSON file.';
const WRONG_FORMAT = 'Choose an Aurelite audio transcript export (version 1, milliseconds).';
const NO_AUDIO = 'The transcript is missing its audio information or passages.';

function isTime(value) {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0;
}

function hasTimeSpan(item) {
  return isTime(item.startMs) && isTime(item.endMs) && item.endMs >= item.startMs;
}

function isValidPassage(passage) {
  return isPlainObject(passage) && typeof passage.text === 'string' && hasTimeSpan(passage) && Array.isArray(passage.words);
}

// Offsets count UTF-16 code units of the passage text; words follow each
// other in the text without overlapping and repeat it exactly.
function isValidWord(word, passageText, previousEnd) {
  if (!isPlainObject(word) || typeof word.text !== 'string' || word.text === '' || !hasTimeSpan(word)) return false;
  const { startOffset, endOffset } = word;
  return Number.isInteger(startOffset) && Number.isInteger(endOffset)
    && startOffset >= previousEnd && endOffset > startOffset && endOffset <= passageText.length
    && passageText.slice(startOffset, endOffset) === word.text;
}

function parseJson(text) {
  try {
    return JSON.parse(text);
  } catch {
    throw new Error(NOT_JSON);
  }
}

function checkHeader(data) {
  if (data?.format !== 'aurelite.audio-transcript' || data.schemaVersion !== 1 || data.timeUnit !== 'milliseconds') {
    throw new Error(WRONG_FORMAT);
  }
  const audio = data.audio;
  const hasAudio = isPlainObject(audio) && typeof audio.file === 'string' && audio.file !== '';
  if (!hasAudio || !isTime(data.durationMs) || !Array.isArray(data.passages)) throw new Error(NO_AUDIO);
}

function timedWords(passages) {
  const words = [];
  passages.forEach((passage, passageIndex) => {
    const number = passageIndex + 1;
    if (!isValidPassage(passage)) throw new Error(`Transcript passage ${number} is invalid.`);
    let previousEnd = 0;
    passage.words.forEach((word, wordIndex) => {
      if (!isValidWord(word, passage.text, previousEnd)) {
        throw new Error(`Transcript passage ${number} has invalid word text or timings.`);
      }
      previousEnd = word.endOffset;
      words.push({ ...word, passageIndex, wordIndex, index: words.length });
    });
  });
  return words.sort((a, b) => a.startMs - b.startMs || a.index - b.index);
}

export function parseTranscript(text) {
  const data = parseJson(text);
  checkHeader(data);
  return { data, words: timedWords(data.passages) };
}

// The word to highlight at time t (ms): the last word that covers t, else the
// next word to come ({next: true}), else null after the last word.
export function wordAt(words, t) {
  let candidate = null;
  for (const word of words) {
    if (word.startMs > t) return candidate ?? { word, next: true };
    if (t < word.endMs || word.startMs === t) candidate = { word, next: false };
  }
  return candidate;
}

export function formatMinSec(ms) {
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
