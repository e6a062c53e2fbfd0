// Whether a file given as a PDF is one, told by its first kilobyte: a PDF
// reader finds "%PDF-" anywhere in it, so bytes before the mark are
// allowed. Anything else (an HTML page renamed, an empty file) would leave
// the web view's PDF frame grey and silent.
export const PDF_HEAD_LENGTH = 1024;
const PDF_MARK = [...'%PDF-'].map((character) => character.charCodeAt(0));
const RANGE_NOT_SATISFIABLE = 416;

export function hasPdfSignature(bytes) {
  const end = Math.min(bytes.length, PDF_HEAD_LENGTH) - PDF_MARK.length;
  for (let start = 0; start <= end; start += 1) {
    if (PDF_MARK.every((code, offset) => bytes[start + offset] === code)) return true;
  }
  return false;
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

// The first kilobyte of the file at `url`, asked for as a byte range. An
// empty file has no range to give (416) and so no bytes; any other answer
// than the range or the whole file is a failure with its status.
export async function readFileHead(url, fetchFile = globalThis.fetch) {
  const response = await fetchFile(url, { headers: { Range: `bytes=0-${PDF_HEAD_LENGTH - 1}` }, cache: 'no-store' });
  if (response.status === RANGE_NOT_SATISFIABLE) return new Uint8Array(0);
  if (!response.ok) throw new Error(`The file could not be read (HTTP ${response.status}).`);
  return response.body ? readFront(response.body, PDF_HEAD_LENGTH) : new Uint8Array(0);
}

export async function isPdfFile(url, fetchFile = globalThis.fetch) {
  return hasPdfSignature(await readFileHead(url, fetchFile));
}
