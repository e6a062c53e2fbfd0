import { test } from 'node:test';
import assert from 'node:assert/strict';
import { presentationAttachments, viewerAssetUrl } from '../../frontend/viewer/presentation-assets.js';

test('attachment files are reached beside the page, each path part encoded; untrusted paths are missing', () => {
  const cases = [
    ['assets/images/photo.jpg', 'assets/images/photo.jpg'],
    ['assets/a-b_c.1/x.y.pdf', 'assets/a-b_c.1/x.y.pdf'],
    // Paths that the page never trusts: the file shows as missing, nothing is requested.
    ['assets/with space.png', null],
    ['assets/caf%C3%A9.png', null],
    ['assets/../secret', null],
    ['assets//x', null],
    ['/etc/passwd', null],
    ['https://example.com/x.png', null],
    ['javascript:alert(1)', null],
    [undefined, null],
  ];
  for (const [path, url] of cases) assert.equal(viewerAssetUrl({ path }), url, String(path));
  assert.equal(viewerAssetUrl(null), null);
});

const transcriptFile = {
  format: 'aurelite.audio-transcript', schemaVersion: 1, timeUnit: 'milliseconds', durationMs: 1000,
  audio: { file: 'talk.mp3' },
  passages: [{ text: 'All quiet.', startMs: 0, endMs: 900, words: [{ text: 'All', startOffset: 0, endOffset: 3, startMs: 0, endMs: 300 }] }],
};

test('transcripts come from the data the page carries, by own entry only', async () => {
  // As the page reads them: JSON text, so "__proto__" can be an own key.
  const transcripts = JSON.parse(JSON.stringify({ 'asset-t': transcriptFile, broken: { format: 'other' } }));
  const access = presentationAttachments(transcripts);
  assert.equal(access.allowExternalOpen, undefined);
  assert.equal(access.url({ path: 'assets/a.mp3' }), 'assets/a.mp3');
  const parsed = await access.transcript({ id: 'asset-t', path: 'assets/t.json' });
  assert.deepEqual(parsed.data, transcriptFile);
  assert.deepEqual(parsed.words.map((word) => word.text), ['All']);
  for (const attachment of [null, undefined, { id: 'constructor' }, { id: '__proto__' }, { id: 'toString' }, { id: 'asset-other' }]) {
    await assert.rejects(access.transcript(attachment), { message: 'Transcript is missing from this presentation.' }, JSON.stringify(attachment));
  }
  await assert.rejects(access.transcript({ id: 'broken' }), (error) => error.message !== 'Transcript is missing from this presentation.');
  const ownProto = presentationAttachments(JSON.parse(`{"__proto__": ${JSON.stringify(transcriptFile)}}`));
  assert.deepEqual((await ownProto.transcript({ id: '__proto__' })).data, transcriptFile);
  for (const missing of [undefined, null, 'text']) {
    await assert.rejects(presentationAttachments(missing).transcript({ id: 'asset-t' }), { message: 'Transcript is missing from this presentation.' });
  }
});
