// A word-timed transcript file (format version 1, milliseconds) for the
// window tests: each passage given as its speaker, its text and its words
// with their times; the words' offsets are found in the text, in order.
export function transcriptFile(audioFile, durationMs, passages) {
  return {
    format: "aurelite.audio-transcript",
    schemaVersion: 1,
    timeUnit: "milliseconds",
    audio: { file: audioFile },
    durationMs,
    passages: passages.map(({ speakerName, text, words }) => {
      let from = 0;
      const timed = words.map(([word, startMs, endMs]) => {
        const startOffset = text.indexOf(word, from);
        from = startOffset + word.length;
        return { text: word, startOffset, endOffset: from, startMs, endMs };
      });
      return { speakerName, text, startMs: timed[0].startMs, endMs: timed.at(-1).endMs, words: timed };
    }),
  };
}
