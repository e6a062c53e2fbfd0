import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { hasPdfSignature, isPdfFile, readFileHead } from '../../frontend/viewer/pdf-signature.js';

const realPdf = readFileSync(new URL('../../demo/assets/documents/fire-brigade-incident-report.pdf', import.meta.url));
const bytes = (text) => new TextEncoder().encode(text);
const markAt = (offset) => Buffer.concat([Buffer.alloc(offset, 0x20), bytes('%PDF-1.7\n'), Buffer.alloc(4096, 0x41)]);

// A media server over `file`: a byte range as the loopback origin answers
// it (206 with the range, 416 for an empty file), or the whole file when it
// ignores ranges; `asked` keeps each request's headers.
function fileServer(file, { ignoresRange = false, status } = {}) {
  const asked = [];
  const fetchFile = async (url, init) => {
    asked.push({ url, ...init });
    if (status) return new Response(null, { status });
    if (ignoresRange) return new Response(file, { status: 200 });
    if (file.length === 0) return new Response(null, { status: 416 });
    const [, first, last] = /^bytes=(\d+)-(\d+)$/.exec(init.headers.Range);
    return new Response(file.subarray(Number(first), Number(last) + 1), { status: 206 });
  };
  return { fetchFile, asked };
}

test('a file is a PDF only when its first five bytes are "%PDF-", as the media server serves it', async () => {
  const cases = [
    ['a real PDF', realPdf, true],
    ['"%PDF-" at byte 0', markAt(0), true],
    ['a file of only "%PDF-"', bytes('%PDF-'), true],
    ['a UTF-8 BOM before "%PDF-"', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), markAt(0)]), false],
    ['a blank line before "%PDF-"', bytes('\n%PDF-1.7\n'), false],
    ['white space before "%PDF-"', markAt(1), false],
    ['"%PDF-" found only later in the first KiB', markAt(700), false],
    ['a 4-byte file "%PDF"', bytes('%PDF'), false],
    ['"%PDF" without its dash', bytes('%PDF1.7 almost'), false],
    ['"%pdf-" in lower case', bytes('%pdf-1.7'), false],
    ['an HTML page named .pdf', bytes('<!doctype html><html><script>parent.hacked = true</script></html>'), false],
    ['an empty file', new Uint8Array(0), false],
  ];
  for (const [name, file, expected] of cases) {
    assert.equal(hasPdfSignature(file), expected, name);
    assert.equal(await isPdfFile('http://127.0.0.1:9/s/t', fileServer(file).fetchFile), expected, `${name}, read as a range`);
    assert.equal(await isPdfFile('http://127.0.0.1:9/s/t', fileServer(file, { ignoresRange: true }).fetchFile), expected,
      `${name}, from a server that ignores the range`);
  }
});

test('the head is asked for as the first five bytes, never cached, and only that much is kept', async () => {
  const server = fileServer(markAt(0), { ignoresRange: true });
  const head = await readFileHead('http://127.0.0.1:9/s/t', server.fetchFile);
  assert.deepEqual([...head], [...bytes('%PDF-')]);
  assert.deepEqual(server.asked, [{ url: 'http://127.0.0.1:9/s/t', headers: { Range: 'bytes=0-4' }, cache: 'no-store' }]);
});

test('a file the server does not send is no PDF to show, and the failure names the status', async () => {
  for (const status of [404, 413, 500]) {
    await assert.rejects(readFileHead('http://127.0.0.1:9/s/t', fileServer(realPdf, { status }).fetchFile),
      { message: `The file could not be read (HTTP ${status}).` });
  }
});
