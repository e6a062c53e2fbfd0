// Node labels in the 2D drawing: at most three lines of about 21 characters,
// so that long names neither overlap their neighbours nor run off as one bar.
const LINE_LENGTH = 21;
const MAX_LINES = 3;
const LONGEST_LINE = 26;
const CUT_LENGTH = 24;

// Lengths and cuts count code points, so a cut never splits a character.
const characters = (text) => Array.from(text);

function cutLongLine(line) {
  const chars = characters(line);
  return chars.length > LONGEST_LINE ? `${chars.slice(0, CUT_LENGTH).join('')}…` : line;
}

export function labelLines(label) {
  const text = String(label ?? '');
  if (characters(text).length <= LINE_LENGTH) return [text];
  const lines = [];
  let current = '';
  for (const word of text.split(' ')) {
    const joined = `${current} ${word}`.trim();
    const startsNewLine = current !== '' && characters(joined).length > LINE_LENGTH && lines.length + 1 < MAX_LINES;
    if (startsNewLine) {
      lines.push(current);
      current = word;
    } else {
      current = joined;
    }
  }
  lines.push(current);
  return lines.map(cutLongLine);
}
