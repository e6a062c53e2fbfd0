// Whether a file given as a PDF is one, told by its first five bytes. The
// media server serves a file as a PDF only when they are "%PDF-"; anything
// else (an HTML page renamed, an empty file, even a PDF with a BOM or blank
// lines before its header) comes under a sandbox that may leave the web
// view's PDF frame empty, so the editor holds a file to the same rule.
const PDF_MARK = [...'%PDF-'].map((character) => character.charCodeAt(0));
const PDF_HEAD_LENGTH = PDF_MARK.length;
const RANGE_NOT_SATISFIABLE = 416;

export function hasPdfSignature(bytes) {
  return PDF_MARK.every((code, offset) => bytes[offset] === code);
}

// Up to `length` bytes from the front of a body; the rest is never read,
// so a server that ignores the range costs no more than the range.
async function readFront(body, length) {
  const front = new Uint8Array(length);
  let filled = 0;
  const reader = body.getReader();
  try {
    while (filled < length) {
      const { done, value } = await reader.read();
      if (done) break;
      const taken = value.subarray(0, length - filled);
      front.set(taken, filled);
      filled += taken.length;
    }
  } finally {
    // The rest is not wanted; a body that fails to stop has nothing more to give.
    reader.cancel().catch(() => {});
  }
  return front.subarray(0, filled);
}

// The first bytes of the file at `url`, as many as tell a PDF, asked for
// as a byte range. An empty file has no range to give (416) and so no
// bytes; any other answer than the range or the whole file is a failure
// with its status.
export async function readFileHead(url, fetchFile = globalThis.fetch) {
  const response = await fetchFile(url, { headers: { Range: `bytes=0-${PDF_HEAD_LENGTH - 1}` }, cache: 'no-store' });
  if (response.status === RANGE_NOT_SATISFIABLE) return new Uint8Array(0);
  if (!response.ok) throw new Error(`The file could not be read (HTTP ${response.status}).`);
  return response.body ? readFront(response.body, PDF_HEAD_LENGTH) : new Uint8Array(0);
}

export async function isPdfFile(url, fetchFile = globalThis.fetch) {
  return hasPdfSignature(await readFileHead(url, fetchFile));
}
