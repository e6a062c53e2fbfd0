// The DOM-free parts of the transcript player.

// A passage text cut into plain runs and its words, in text order.
export function passageSegments(text, passageWords) {
  const segments = [];
  let at = 0;
  for (const word of passageWords) {
    if (word.startOffset > at) segments.push({ text: text.slice(at, word.startOffset) });
    segments.push({ word });
    at = word.endOffset;
  }
  if (at < text.length) segments.push({ text: text.slice(at) });
  return segments;
}

// The timed words of each passage, in their order within the passage.
export function wordsByPassage(words, passageCount) {
  const groups = Array.from({ length: passageCount }, () => []);
  for (const word of words) groups[word.passageIndex].push(word);
  for (const group of groups) group.sort((a, b) => a.wordIndex - b.wordIndex);
  return groups;
}

export function transcriptStatus(found, wordCount) {
  if (found) return found.next ? 'Next word' : 'Current word';
  return wordCount > 0 ? 'End of transcript' : 'No timed words';
}

// The scroll position that brings a highlighted word to the middle of the
// area once it comes within margin pixels of an edge; null to stay put.
export function followScrollTop(wordBox, areaBox, scrollTop, margin = 24) {
  const nearEdge = wordBox.top < areaBox.top + margin || wordBox.bottom > areaBox.bottom - margin;
  if (!nearEdge) return null;
  const wordMiddle = (wordBox.top + wordBox.bottom) / 2;
  const areaMiddle = (areaBox.top + areaBox.bottom) / 2;
  return scrollTop + wordMiddle - areaMiddle;
}
