import { test } from 'node:test';
import assert from 'node:assert/strict';
import { audioPlayerHtml } from '../../frontend/viewer/audio-markup.js';
import { viewerBodyHtml, viewerContentHtml } from '../../frontend/viewer/viewer-markup.js';

const audioHtml = (entry, url) => audioPlayerHtml(entry, url, { hasTranscript: false });
const content = (entry, options = {}) => viewerContentHtml({
  entry, index: 0, count: 1, title: 'Ada', url: 'http://m/s/t', followPlan: false, audioHtml, ...options,
});

test('the viewer body by kind, and the lines for missing and unpreviewable files', () => {
  const url = 'http://127.0.0.1:5/s/t';
  const cases = [
    [{ kind: 'image', name: 'pier.jpg', description: 'The pier' }, '<img class="viewer-image" src="http://127.0.0.1:5/s/t" alt="The pier">'],
    [{ kind: 'image', name: 'pier.jpg' }, '<img class="viewer-image" src="http://127.0.0.1:5/s/t" alt="pier.jpg">'],
    [{ kind: 'video', name: 'film.mp4' }, '<video class="viewer-video" controls playsinline preload="metadata" src="http://127.0.0.1:5/s/t"></video>'],
  ];
  for (const [entry, html] of cases) assert.equal(viewerBodyHtml(entry, url, audioHtml), html);
  const pdf = viewerBodyHtml({ kind: 'pdf', name: 'report "1".pdf' }, url, audioHtml);
  assert.ok(pdf.includes('<button type="button" class="quiet-button" data-pdf-fullscreen aria-pressed="false">Full screen</button>'));
  assert.ok(pdf.includes('<span class="viewer-pdf-status" role="status" hidden></span>'));
  assert.ok(pdf.includes('<iframe class="viewer-pdf" title="report &quot;1&quot;.pdf" src="http://127.0.0.1:5/s/t"></iframe>'));
  const unchecked = viewerBodyHtml({ kind: 'pdf', name: 'r.pdf' }, url, audioHtml, { pdfFrameEmpty: true });
  assert.ok(unchecked.includes('<iframe class="viewer-pdf" title="r.pdf"></iframe>'), 'a frame left for its file to be checked');
  assert.ok(viewerBodyHtml({ kind: 'audio', id: 'a', name: 'talk' }, url, audioHtml).startsWith('<div class="audio-player"'));
  assert.ok(viewerBodyHtml({ kind: 'pdf', name: 'r.pdf' }, null, audioHtml).includes('<p>This file is missing from the graph folder.</p>'));
  assert.ok(viewerBodyHtml({ kind: 'document', name: 'notes.txt' }, url, audioHtml).includes('<p>A preview is not available for this file.</p>'));
});

test('the viewer heading, description, source and footer; the follow-plan variant', () => {
  const entry = { kind: 'image', name: '<b>pier</b>', description: 'Seen <i>there</i>', source: '<a href="x">camera</a>' };
  const html = viewerContentHtml({ entry, index: 0, count: 3, title: 'Ada & co', url: 'http://m/s/t', followPlan: false, audioHtml });
  assert.ok(html.includes('<span class="viewer-eyebrow">Ada &amp; co / IMAGE</span><h2>&lt;b&gt;pier&lt;/b&gt;</h2>'));
  assert.ok(html.includes('data-action="close-viewer" aria-label="Close viewer"'));
  assert.ok(html.includes('<p>Seen &lt;i&gt;there&lt;/i&gt;</p><small class="viewer-source">Source: &lt;a href=&quot;x&quot;&gt;camera&lt;/a&gt;</small>'));
  assert.match(html, /data-step="-1" aria-label="Previous item" title="Previous item" disabled>‹/);
  assert.match(html, /<span class="viewer-position">1 of 3<\/span>/);
  assert.match(html, /data-step="1" aria-label="Next item" title="Next item">›/);

  const last = content({ kind: 'video', name: 'film' }, { index: 2, count: 3 });
  assert.match(last, /aria-label="Previous item" title="Previous item">‹/);
  assert.match(last, /aria-label="Next item" title="Next item" disabled>›/);
  assert.equal(last.includes('viewer-description'), false);

  const followed = content(entry, { followPlan: true });
  assert.ok(followed.includes('data-action="viewer-return-graph">Back to graph</button>'));
  assert.equal(followed.includes('close-viewer'), false);
  assert.equal(followed.includes('viewer-footer'), false);
  assert.ok(content({ kind: 'pdf', name: 'r', source: 'archive' }).includes('<div class="viewer-description"><small class="viewer-source">Source: archive</small></div>'));
});

test('the audio block names its attachment and offers the transcript only when it has one', () => {
  const attachment = { id: 'a"1', name: 'talk <1>.mp3' };
  const plain = audioPlayerHtml(attachment, 'http://m/s/t"x', { hasTranscript: false });
  assert.equal(plain, '<div class="audio-player" data-audio-attachment="a&quot;1">'
    + '<audio controls preload="metadata" src="http://m/s/t&quot;x" aria-label="talk &lt;1&gt;.mp3"></audio></div>');
  const withTranscript = audioPlayerHtml(attachment, 'http://m/s/t', { hasTranscript: true });
  assert.ok(withTranscript.includes('<details class="audio-transcript"><summary>Transcript <span class="transcript-hint">Click a word to seek</span></summary>'));
  assert.ok(withTranscript.includes('<div class="transcript-content"><p class="muted-copy">Loading transcript…</p></div>'));
  assert.equal(withTranscript.includes('<details class="audio-transcript" open'), false);
});
