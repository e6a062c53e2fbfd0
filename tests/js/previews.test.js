import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as THREE from 'three';
import { cardCaption, cardLabel, failedCaption, kindLabel } from '../../frontend/previews/card-texts.js';
import { previewCardHtml } from '../../frontend/previews/card-markup.js';
import { cardConnectorPath, clampToRect, curvePath, stemPath } from '../../frontend/previews/connectors.js';
import {
  mediaKind, notesWithDetails, previewEntries, previewSymbol, transcriptOf,
} from '../../frontend/previews/entries.js';
import { hubEyebrow, hubHtml, hubPosition, hubTypeLine } from '../../frontend/previews/hub-markup.js';
import { previewLayout, previewPageKey, wantedCards } from '../../frontend/previews/layout.js';
import { pointInHost, screenPoint2D, screenPoint3D, selectionEnds } from '../../frontend/previews/screen-point.js';
import { createVideoStillCache, stillSeekTime, stillSize } from '../../frontend/previews/still-cache.js';
import { validGraph } from './graph-fixture.js';

const round = (value) => Math.round(value * 100) / 100;
const roundRect = (rect) => rect && Object.fromEntries(Object.entries(rect).map(([key, value]) => [key, round(value)]));

test('previewLayout places the hub, the card and the tiles of the two worked examples', () => {
  const wide = previewLayout(1000, 600, { x: 10, y: 10 }, 3, 1, false);
  assert.deepEqual(
    { ...wide, header: roundRect(wide.header), cards: wide.cards.map(roundRect), previous: roundRect(wide.previous), next: roundRect(wide.next) },
    {
      page: 1,
      pages: 3,
      start: 1,
      capacity: 1,
      sideBySide: true,
      header: { x: 20, y: 20, width: 320, height: 100 },
      cards: [{ x: 682.91, y: 320, width: 178.18, height: 260 }],
      previous: { x: 564, y: 320, width: 106.91, height: 260 },
      next: { x: 873.09, y: 320, width: 106.91, height: 260 },
    },
  );

  const narrow = previewLayout(700, 500, { x: 10, y: 10 }, 3, 0, true);
  assert.deepEqual(roundRect(narrow.header), { x: 20, y: 20, width: 344, height: 190 });
  assert.deepEqual(narrow.cards.map(roundRect), [{ x: 263.2, y: 290, width: 248, height: 190 }]);
  assert.deepEqual(roundRect(narrow.next), { x: 531.2, y: 290, width: 148.8, height: 190 });
  assert.equal(narrow.previous, null);
});

test('previewLayout lays the row across the full width below 800 pixels and across half from 800', () => {
  const below = previewLayout(799, 600, null, 1, 0, true);
  const from = previewLayout(800, 600, null, 1, 0, true);
  assert.equal(below.sideBySide, false);
  assert.equal(below.header.width, 344);
  assert.equal(below.header.height, 220);
  // Half the height less the margin and 40 pixels caps the card.
  assert.equal(below.cards[0].height, 600 / 2 - 20 - 40);
  assert.equal(from.sideBySide, true);
  assert.equal(from.header.width, 800 / 2 - 20 - 64);
  assert.equal(previewLayout(1000, 600, null, 1, 0, true).header.width, 320);
  assert.equal(from.cards[0].height, 260);
  // The row ends at the right margin and the card takes its full width.
  assert.equal(from.cards[0].x + from.cards[0].width, 800 - 20);
  assert.equal(from.cards[0].width, 248);
  // Small hosts: margin 12 under 360 pixels high, gap 12 under 600 wide.
  const small = previewLayout(500, 300, null, 2, 0, false);
  assert.equal(small.header.x, 12);
  assert.equal(round(small.next.x - (small.cards[0].x + small.cards[0].width)), 12);
});

test('previewLayout on each page of three files, with one file and with none', () => {
  const roles = (layout) => wantedCards(layout).map(({ index, role }) => [index, role]);
  const pages = [0, 1, 2].map((page) => previewLayout(1000, 600, null, 3, page));
  assert.deepEqual(pages.map(roles), [
    [[0, 0], [1, 1]],
    [[0, -1], [1, 0], [2, 1]],
    [[1, -1], [2, 0]],
  ]);
  // The tiles keep their places whether or not the other one is shown.
  assert.deepEqual(pages[0].next, pages[1].next);
  assert.deepEqual(pages[2].previous, pages[1].previous);
  assert.deepEqual(pages[0].cards, pages[2].cards);
  // Out of range pages are clamped.
  assert.equal(previewLayout(1000, 600, null, 3, 7).page, 2);
  assert.equal(previewLayout(1000, 600, null, 3, -2).page, 0);

  const one = previewLayout(1000, 600, null, 1, 0);
  assert.deepEqual(roles(one), [[0, 0]]);
  assert.equal(one.cards[0].x + one.cards[0].width, 980);
  const none = previewLayout(1000, 600, null, 0, 0);
  assert.deepEqual({ pages: none.pages, cards: none.cards, previous: none.previous, next: none.next }, { pages: 1, cards: [], previous: null, next: null });
  assert.deepEqual(wantedCards(none), []);

  assert.equal(previewPageKey({ kind: 'node', id: 'n1' }, pages[1]), 'node:n1:1:1');
  assert.notEqual(previewPageKey({ kind: 'edge', id: 'n1' }, pages[1]), previewPageKey({ kind: 'node', id: 'n1' }, pages[1]));
});

test('mediaKind and previewSymbol', () => {
  const kinds = [
    ['image/jpeg', 'image'], ['image/png', 'image'], ['image/webp', 'image'], ['image/gif', 'image'],
    ['image/avif', 'image'], ['image/bmp', 'image'], ['image/svg+xml', 'document'], ['image/JPEG', 'document'],
    ['video/mp4', 'video'], ['video/', 'video'], ['audio/mpeg', 'audio'], ['application/pdf', 'pdf'],
    ['application/pdf; charset=x', 'document'], ['application/json', 'document'], ['', 'document'], [undefined, 'document'],
  ];
  for (const [mime, kind] of kinds) assert.equal(mediaKind(mime), kind, String(mime));
  const symbols = { image: '▧', video: '▶', audio: '♫', pdf: 'PDF', document: 'DOC' };
  for (const [kind, symbol] of Object.entries(symbols)) assert.equal(previewSymbol(kind), symbol);
});

test('previewEntries follows attachmentIds and skips ids without an attachment', () => {
  const graph = validGraph();
  const node = { ...graph.nodes[0], attachmentIds: ['a2', 'gone', 'a1'] };
  assert.deepEqual(previewEntries(graph, node).map(({ id, kind }) => [id, kind]), [['a2', 'audio'], ['a1', 'image']]);
  assert.deepEqual(previewEntries(graph, null), []);
  assert.equal(transcriptOf(graph, graph.attachments[1]).id, 't1');
  assert.equal(transcriptOf(graph, { transcriptId: 'nothing' }), null);
  assert.equal(transcriptOf(graph, graph.attachments[0]), null);
});

test('the caption, kind label and accessible name of cards and tiles', () => {
  const entry = (kind, extra = {}) => ({ id: 'a', name: 'Pier <1>.jpg', kind, ...extra });
  const cases = [
    [entry('image'), { hasUrl: false, hasTranscript: false }, { text: 'File missing', missing: true }],
    [entry('image', { description: 'The pier' }), { hasUrl: false, hasTranscript: false }, { text: 'File missing', missing: true }],
    [entry('image', { description: 'The pier' }), { hasUrl: true, hasTranscript: false }, { text: 'The pier', missing: false }],
    [entry('audio', { description: '  ' }), { hasUrl: true, hasTranscript: true }, { text: 'Play audio · transcript', missing: false }],
    [entry('audio', { description: 'Statement' }), { hasUrl: true, hasTranscript: true }, { text: 'Statement', missing: false }],
    [entry('audio'), { hasUrl: true, hasTranscript: false }, { text: 'Play audio', missing: false }],
    [entry('image'), { hasUrl: true, hasTranscript: false }, { text: 'View image', missing: false }],
    [entry('video'), { hasUrl: true, hasTranscript: false }, { text: 'Play video', missing: false }],
    [entry('pdf'), { hasUrl: true, hasTranscript: false }, { text: 'View document', missing: false }],
    [entry('document'), { hasUrl: true, hasTranscript: false }, { text: 'Open file', missing: false }],
  ];
  for (const [card, context, caption] of cases) assert.deepEqual(cardCaption(card, context), caption, JSON.stringify([card, context]));
  assert.deepEqual(['image', 'video', 'audio', 'pdf', 'document'].map(kindLabel), ['IMAGE', 'VIDEO', 'AUDIO', 'PDF', 'FILE']);
  assert.equal(cardLabel(entry('image', { description: 'The pier' }), 0), 'Pier <1>.jpg · The pier');
  assert.equal(cardLabel(entry('image'), 0), 'Pier <1>.jpg · Open attachment');
  assert.equal(cardLabel(entry('image'), -1), 'Previous attachment · Pier <1>.jpg');
  assert.equal(cardLabel(entry('image'), 1), 'Next attachment · Pier <1>.jpg');
  assert.deepEqual([failedCaption(0), failedCaption(1), failedCaption(-1)], ['Open to view file', 'Preview unavailable', 'Preview unavailable']);
});

test('card and hub markup keep graph text as text', () => {
  const hostile = '<img src=x onerror=alert(1)>"\'&';
  const escaped = '&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;';
  const card = previewCardHtml({ id: 'a', name: hostile, description: hostile, kind: 'image' }, 2, 1, {
    url: 'http://127.0.0.1:1/s/t?a="b"', hasTranscript: false,
  });
  assert.equal(card.includes('<img src=x'), false);
  assert.ok(card.includes(`<b>${escaped}</b>`));
  assert.ok(card.includes(`aria-label="Next attachment · ${escaped}"`));
  assert.ok(card.includes('src="http://127.0.0.1:1/s/t?a=&quot;b&quot;"'));
  assert.match(card, /^<button type="button" class="preview-pager preview-image" data-action="preview-page" data-step="1" data-index="2"/);
  assert.ok(card.includes('class="preview-face preview-pager-face"'));

  const missing = previewCardHtml({ id: 'v', name: 'film.mp4', kind: 'video' }, 0, 0, { url: null, hasTranscript: false });
  assert.match(missing, /data-action="view-preview" data-index="0"/);
  assert.equal(missing.includes('data-step'), false);
  assert.ok(missing.includes('<span class="preview-caption is-missing">File missing</span>'));
  assert.ok(missing.includes('<span class="preview-file-icon" aria-hidden="true">▶</span><span class="preview-play" aria-hidden="true" hidden>▶</span>'));

  const hub = hubHtml({ kind: 'node', fileCount: 2, start: 0, title: hostile, typeLine: hostile, notes: hostile, detailAction: '<button data-action="open-details">Edit details ↗</button>' });
  assert.equal(hub.replace('<button data-action="open-details">', '').includes('<img'), false);
  assert.ok(hub.includes(`<h2 class="preview-title" title="${escaped}">${escaped}</h2>`));
  assert.ok(hub.includes(`aria-label="Notes">${escaped}</div>`));
  assert.ok(hub.includes('<span class="preview-position" aria-live="polite">1 of 2</span>'));
  assert.equal(hubHtml({ kind: 'edge', fileCount: 0, start: 0, title: 't', typeLine: 'l', notes: '' }).includes('preview-notes'), false);

  assert.deepEqual([hubEyebrow('node', 1), hubEyebrow('edge', 0), hubEyebrow('node', 3)], ['NODE · 1 FILE', 'RELATIONSHIP · 0 FILES', 'NODE · 3 FILES']);
  assert.deepEqual([hubPosition(1, 3), hubPosition(0, 0)], ['2 of 3', 'No files attached']);
  assert.equal(hubTypeLine('node', { typeLabel: 'Person' }), 'Person');
  assert.equal(hubTypeLine('edge', { sourceLabel: 'Ada', targetLabel: 'Fire', directed: true }), 'Ada → Fire');
  assert.equal(hubTypeLine('edge', { sourceLabel: 'Ada', targetLabel: 'Fire', directed: false }), 'Ada — Fire');
});

test('notesWithDetails joins the notes and the details with values', () => {
  const cases = [
    [{ notes: 'Seen at the pier.', properties: { role: 'witness', blank: ' ', age: '41' } }, 'Seen at the pier.\n\nrole: witness\nage: 41'],
    [{ notes: '  ', properties: { role: 'witness' } }, 'role: witness'],
    [{ notes: 'Only notes.', properties: {} }, 'Only notes.'],
    [{ notes: '', properties: { empty: '' } }, ''],
    // An edge has no details.
    [{ notes: 'Reported twice.' }, 'Reported twice.'],
  ];
  for (const [item, text] of cases) assert.equal(notesWithDetails(item), text, JSON.stringify(item));
});

test('connectors: clamping into a box and curves bent by min(0.2·|b − a|, 96)', () => {
  const box = { x: 10, y: 20, width: 100, height: 50 };
  assert.deepEqual(clampToRect(box, { x: 0, y: 0 }), { x: 10, y: 20 });
  assert.deepEqual(clampToRect(box, { x: 50, y: 40 }), { x: 50, y: 40 });
  assert.deepEqual(clampToRect(box, { x: 500, y: 500 }), { x: 110, y: 70 });
  assert.equal(curvePath({ x: 0, y: 0 }, { x: 100, y: 0 }), 'M0 0Q50 20 100 0');
  assert.equal(curvePath({ x: 0, y: 0 }, { x: 0, y: 1000 }), 'M0 0Q-96 500 0 1000');
  assert.equal(curvePath({ x: 5, y: 5 }, { x: 5, y: 5 }), 'M5 5Q5 5 5 5');
  assert.equal(stemPath({ x: 300, y: 300 }, box), curvePath({ x: 300, y: 300 }, { x: 110, y: 70 }));
  // From the hub's point nearest the card's centre to the card's nearest point.
  const card = { x: 500, y: 400, width: 100, height: 200 };
  assert.equal(cardConnectorPath(box, card), curvePath({ x: 110, y: 70 }, { x: 500, y: 400 }));
});

test('the selection shows between its ends: in 2D through the viewport, in 3D through the camera', () => {
  const edges = { e1: { sourceId: 'a', targetId: 'b' } };
  assert.deepEqual(selectionEnds({ kind: 'node', id: 'a' }, (id) => edges[id]), ['a', 'a']);
  assert.deepEqual(selectionEnds({ kind: 'edge', id: 'e1' }, (id) => edges[id]), ['a', 'b']);
  assert.equal(selectionEnds({ kind: 'edge', id: 'gone' }, (id) => edges[id]), null);
  assert.equal(selectionEnds(null, () => null), null);

  const viewport = { x: 100, y: 50, k: 2 };
  assert.deepEqual(screenPoint2D([{ x: 10, y: 20 }, { x: 30, y: 40 }], viewport), { x: 140, y: 110 });
  assert.equal(screenPoint2D([{ x: 10, y: 20 }, undefined], viewport), null);

  const camera = new THREE.PerspectiveCamera(50, 800 / 600, 1, 1000);
  camera.position.set(30, -20, 400);
  camera.lookAt(0, 0, 0);
  const a = { x: -40, y: 60, z: 10 };
  const b = { x: 80, y: 20, z: -30 };
  const point = screenPoint3D([a, b], camera, 800, 600);
  const ndc = new THREE.Vector3(20, 40, -10).project(camera);
  assert.ok(Math.abs(point.x - ((ndc.x + 1) * 400)) < 1e-9 && Math.abs(point.y - ((1 - ndc.y) * 300)) < 1e-9, JSON.stringify(point));
  // The camera's world matrix is brought up to date before projecting.
  camera.position.set(0, 0, 300);
  camera.lookAt(0, 0, 0);
  const moved = screenPoint3D([{ x: 0, y: 0, z: 0 }, { x: 0, y: 0, z: 0 }], camera, 800, 600);
  assert.ok(Math.abs(moved.x - 400) < 1e-9 && Math.abs(moved.y - 300) < 1e-9, JSON.stringify(moved));
  // Behind the camera, beyond its far plane, not a finite point, or no camera: none.
  assert.equal(screenPoint3D([{ x: 0, y: 0, z: 900 }, { x: 0, y: 0, z: 900 }], camera, 800, 600), null);
  assert.equal(screenPoint3D([{ x: 0, y: 0, z: -5000 }, { x: 0, y: 0, z: -5000 }], camera, 800, 600), null);
  assert.equal(screenPoint3D([{ x: Number.NaN, y: 0, z: 0 }, a], camera, 800, 600), null);
  assert.equal(screenPoint3D([a, b], undefined, 800, 600), null);

  assert.equal(pointInHost({ x: 0, y: 600 }, 800, 600), true);
  assert.equal(pointInHost({ x: 801, y: 10 }, 800, 600), false);
  assert.equal(pointInHost({ x: Number.NaN, y: 10 }, 800, 600), false);
  assert.equal(pointInHost(null, 800, 600), false);
});

// Timers that run only when the test moves the clock.
function fakeTimers() {
  let now = 0;
  let next = 1;
  const pending = new Map();
  return {
    setTimeout(run, ms) {
      pending.set(next, { run, at: now + ms });
      return next++;
    },
    clearTimeout(id) {
      pending.delete(id);
    },
    advance(ms) {
      now += ms;
      for (const [id, timer] of [...pending]) {
        if (timer.at <= now) {
          pending.delete(id);
          timer.run();
        }
      }
    },
    get count() {
      return pending.size;
    },
  };
}

// A loader that settles only when the test says so and counts releases.
function fakeLoader() {
  const loads = new Map();
  return {
    loads,
    load(url, settle) {
      const record = { settle, released: 0 };
      loads.set(url, record);
      return () => {
        record.released += 1;
      };
    },
  };
}

test('the still cache keeps 24 stills, most recently asked last, and releases every load once', async () => {
  const timers = fakeTimers();
  const loader = fakeLoader();
  const cache = createVideoStillCache({ load: loader.load, timers });
  const url = (n) => `http://media/film-${n}.mp4`;
  const outcomes = new Map();
  for (let n = 1; n <= 24; n += 1) cache.get(url(n)).then((value) => outcomes.set(n, value));
  // Asking again answers the same promise without a second load, and moves it last.
  assert.equal(cache.get(url(1)), cache.get(url(1)));
  assert.equal(loader.loads.size, 24);
  cache.get(url(25));
  await Promise.resolve();
  assert.equal(cache.size, 24);
  assert.equal(outcomes.get(2), null, 'the least recently asked gives null');
  assert.equal(loader.loads.get(url(2)).released, 1);
  assert.equal(outcomes.has(1), false, 'asked again, film 1 stayed');

  const canvas = { width: 480, height: 270 };
  loader.loads.get(url(1)).settle(canvas);
  loader.loads.get(url(1)).settle(null);
  await Promise.resolve();
  assert.equal(outcomes.get(1), canvas);
  assert.equal(loader.loads.get(url(1)).released, 1);

  // A load that takes 10 seconds gives null and releases its video at once.
  timers.advance(9999);
  assert.equal(outcomes.has(3), false);
  timers.advance(1);
  await Promise.resolve();
  assert.equal(outcomes.get(3), null);
  assert.equal(loader.loads.get(url(3)).released, 1);
  loader.loads.get(url(3)).settle(canvas);
  assert.equal(loader.loads.get(url(3)).released, 1);

  // clear cancels every entry still loading, and the next ask loads again.
  const late = cache.get(url(26));
  cache.clear();
  assert.equal(await late, null);
  assert.equal(cache.size, 0);
  assert.equal(timers.count, 0);
  assert.ok([...loader.loads.values()].every((record) => record.released === 1));
  cache.get(url(1));
  assert.equal(loader.loads.get(url(1)).released, 0, 'a new load');
});

test('the still cache survives a loader that throws or settles at once', async () => {
  const timers = fakeTimers();
  let released = 0;
  const cache = createVideoStillCache({
    load: (url, settle) => {
      if (url === 'throws') throw new Error('no video');
      settle({ width: 1, height: 1 });
      return () => {
        released += 1;
      };
    },
    timers,
  });
  assert.equal(await cache.get('throws'), null);
  assert.deepEqual(await cache.get('at-once'), { width: 1, height: 1 });
  assert.equal(released, 1);
  assert.equal(timers.count, 0);
});

test('stills: the seek time and the canvas size', () => {
  assert.deepEqual([stillSeekTime(39.5), stillSeekTime(1.5), stillSeekTime(0), stillSeekTime(Number.POSITIVE_INFINITY), stillSeekTime(Number.NaN)], [1, 0.75, 0, 0, 0]);
  assert.deepEqual(stillSize(1920, 1080), { width: 480, height: 270 });
  assert.deepEqual(stillSize(1080, 1920), { width: 270, height: 480 });
  assert.deepEqual(stillSize(320, 240), { width: 320, height: 240 });
  assert.deepEqual(stillSize(4000, 2), { width: 480, height: 1 });
});
