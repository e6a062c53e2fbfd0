import { test } from 'node:test';
import assert from 'node:assert/strict';
import { formatMinSec, parseTranscript, wordAt } from '../../frontend/transcript/parse.js';
import { followScrollTop, passageSegments, transcriptStatus, wordsByPassage } from '../../frontend/transcript/player-model.js';

function transcript(edit = () => {}) {
  const data = {
    format: 'aurelite.audio-transcript',
    schemaVersion: 1,
    timeUnit: 'milliseconds',
    audio: { file: 'talk.mp3', bytes: 1234, mimeType: 'audio/mpeg' },
    durationMs: 5000,
    extra: 'ignored',
    passages: [
      {
        text: 'Fire, at the pier!', startMs: 0, endMs: 2000, speakerName: 'Ada',
        words: [
          { text: 'Fire', startMs: 100, endMs: 400, startOffset: 0, endOffset: 4 },
          { text: 'at', startMs: 500, endMs: 600, startOffset: 6, endOffset: 8 },
          { text: 'pier', startMs: 700, endMs: 900, startOffset: 13, endOffset: 17 },
        ],
      },
      {
        text: 'Yes 😀 now', startMs: 2000, endMs: 3000,
        words: [
          { text: 'Yes', startMs: 2000, endMs: 2000, startOffset: 0, endOffset: 3 },
          // offsets count UTF-16 units: the emoji takes two
          { text: 'now', startMs: 2000, endMs: 2500, startOffset: 7, endOffset: 10 },
        ],
      },
    ],
  };
  edit(data);
  return JSON.stringify(data);
}

test('parseTranscript keeps the data and sorts the timed words by start, then file order', () => {
  const parsed = parseTranscript(transcript());
  assert.equal(parsed.data.extra, 'ignored');
  assert.deepEqual(parsed.words.map((w) => [w.text, w.passageIndex, w.wordIndex, w.index]),
    [['Fire', 0, 0, 0], ['at', 0, 1, 1], ['pier', 0, 2, 2], ['Yes', 1, 0, 3], ['now', 1, 1, 4]]);
  const reordered = parseTranscript(transcript((d) => { d.passages[0].words[0].startMs = 2000; d.passages[0].words[0].endMs = 2100; }));
  assert.deepEqual(reordered.words.map((w) => w.text), ['at', 'pier', 'Fire', 'Yes', 'now']);
  assert.deepEqual(parseTranscript(transcript((d) => { d.passages = []; })).words, []);
});

test('parseTranscript refuses with the first failing rule', () => {
  const format = 'Choose an Aurelite audio transcript export (version 1, milliseconds).';
  const audio = 'The transcript is missing its audio information or passages.';
  const passage = (n) => `Transcript passage ${n} is invalid.`;
  const words = (n) => `Transcript passage ${n} has invalid word text or timings.`;
  const cases = [
    ['not JSON', '{"format":', 'The transcript must be a valid JSON file.'],
    ['null', 'null', format],
    ['an array', '[]', format],
    ['version as text', transcript((d) => { d.schemaVersion = '1'; }), format],
    ['seconds', transcript((d) => { d.timeUnit = 'seconds'; }), format],
    ['other format', transcript((d) => { d.format = 'other'; }), format],
    ['no audio', transcript((d) => { delete d.audio; }), audio],
    ['empty audio file', transcript((d) => { d.audio.file = ''; }), audio],
    ['negative duration', transcript((d) => { d.durationMs = -1; }), audio],
    ['passages an object', transcript((d) => { d.passages = {}; }), audio],
    ['passage a string', transcript((d) => { d.passages[1] = 'x'; }), passage(2)],
    ['passage ends before it starts', transcript((d) => { d.passages[1].endMs = 1500; }), passage(2)],
    ['negative passage start', transcript((d) => { d.passages[0].startMs = -1; }), passage(1)],
    ['passage without words', transcript((d) => { delete d.passages[1].words; }), passage(2)],
    ['passage text a number', transcript((d) => { d.passages[1].text = 5; }), passage(2)],
    // passage 1 is examined whole before passage 2
    ['word text differs', transcript((d) => { d.passages[0].words[1].text = 'At'; d.passages[1].text = 5; }), words(1)],
    ['word before the previous end', transcript((d) => { d.passages[0].words[1].startOffset = 3; }), words(1)],
    ['empty word', transcript((d) => { d.passages[1].words[0] = { text: '', startMs: 0, endMs: 0, startOffset: 0, endOffset: 0 }; }), words(2)],
    ['word past the text', transcript((d) => { d.passages[1].words[1].endOffset = 11; }), words(2)],
    ['fractional offset', transcript((d) => { d.passages[1].words[1].startOffset = 7.5; }), words(2)],
    ['word ends before it starts', transcript((d) => { d.passages[1].words[1].endMs = 1999; }), words(2)],
    ['word null', transcript((d) => { d.passages[1].words[1] = null; }), words(2)],
  ];
  for (const [name, text, message] of cases) assert.throws(() => parseTranscript(text), { message }, name);
});

test('wordAt', () => {
  const { words } = parseTranscript(transcript());
  const at = (t) => {
    const found = wordAt(words, t);
    return found && [found.word.text, found.next];
  };
  const cases = [
    [0, ['Fire', true]], // before the first word
    [100, ['Fire', false]],
    [399, ['Fire', false]],
    [400, ['at', true]], // between two words the next one is marked
    [650, ['pier', true]],
    [2000, ['now', false]], // the zero-length word and the later one cover 2000: the later wins
    [2499, ['now', false]],
    [2500, null], // after the last word
  ];
  for (const [t, expected] of cases) assert.deepEqual(at(t), expected, String(t));
  assert.equal(wordAt([], 0), null);
});

test('formatMinSec', () => {
  const cases = [[0, '0:00'], [999, '0:00'], [61_999, '1:01'], [600_000, '10:00'], [3_599_999, '59:59']];
  for (const [ms, text] of cases) assert.equal(formatMinSec(ms), text);
});

test('player model: passage segments, status and follow scrolling', () => {
  const parsed = parseTranscript(transcript());
  const groups = wordsByPassage(parsed.words, 2);
  const segments = passageSegments(parsed.data.passages[0].text, groups[0]);
  assert.deepEqual(segments.map((s) => s.text ?? `[${s.word.text}]`), ['[Fire]', ', ', '[at]', ' the ', '[pier]', '!']);
  assert.deepEqual(passageSegments('', []), []);
  assert.deepEqual(passageSegments('no words', []), [{ text: 'no words' }]);

  assert.equal(transcriptStatus({ next: true }, 5), 'Next word');
  assert.equal(transcriptStatus({ next: false }, 5), 'Current word');
  assert.equal(transcriptStatus(null, 5), 'End of transcript');
  assert.equal(transcriptStatus(null, 0), 'No timed words');

  const area = { top: 100, bottom: 300 };
  assert.equal(followScrollTop({ top: 150, bottom: 170 }, area, 40), null);
  assert.equal(followScrollTop({ top: 110, bottom: 130 }, area, 40), 40 + 120 - 200);
  assert.equal(followScrollTop({ top: 280, bottom: 290 }, area, 40), 40 + 285 - 200);
  assert.equal(followScrollTop({ top: 500, bottom: 520 }, area, 0), 310);
});
