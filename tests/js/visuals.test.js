import { test } from 'node:test';
import assert from 'node:assert/strict';
import { escapeHtml } from '../../frontend/dom/escape.js';
import { iconSvg, isKnownIcon, searchIcons } from '../../frontend/icons/catalog.js';
import { fitImageSize, isValidVisual, visualBox } from '../../frontend/visuals/visual.js';
import { visualSymbolHtml } from '../../frontend/visuals/symbol.js';
import { nodeGlyphDescription } from '../../frontend/visuals/glyph.js';
import { importNodeImage } from '../../frontend/visuals/image-import.js';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

test('escapeHtml', () => {
  assert.equal(escapeHtml(`<a href="x">'&'</a>`), '&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;');
  assert.equal(escapeHtml(null), '');
  assert.equal(escapeHtml(undefined), '');
  assert.equal(escapeHtml(12), '12');
});

test('isValidVisual', () => {
  const cases = [
    [{ kind: 'shape' }, true],
    [{ kind: 'shape', name: 'user' }, false],
    [{ kind: 'icon', name: 'user' }, true],
    [{ kind: 'icon', name: 'User' }, false],
    [{ kind: 'icon', name: 'not-an-icon' }, false],
    [{ kind: 'icon' }, false],
    [{ kind: 'image', dataUrl: PNG, width: 1, height: 512 }, true],
    [{ kind: 'image', dataUrl: PNG, width: 0, height: 5 }, false],
    [{ kind: 'image', dataUrl: PNG, width: 513, height: 5 }, false],
    [{ kind: 'image', dataUrl: PNG, width: 5.5, height: 5 }, false],
    [{ kind: 'image', dataUrl: PNG, width: 5 }, false],
    [{ kind: 'image', dataUrl: PNG, width: 5, height: 5, alt: '' }, false],
    [{ kind: 'image', dataUrl: 'data:image/png;base64,', width: 5, height: 5 }, false],
    [{ kind: 'image', dataUrl: 'data:image/png;base64,AAA===', width: 5, height: 5 }, false],
    [{ kind: 'image', dataUrl: 'data:image/jpeg;base64,AAAA', width: 5, height: 5 }, false],
    [{ kind: 'image', dataUrl: 'javascript:alert(1)', width: 5, height: 5 }, false],
    [{ kind: 'image', dataUrl: `data:image/png;base64,${'A'.repeat(1_500_000 - 22)}`, width: 5, height: 5 }, true],
    [{ kind: 'image', dataUrl: `data:image/png;base64,${'A'.repeat(1_500_000 - 21)}`, width: 5, height: 5 }, false],
    [{ kind: 'video' }, false],
    [null, false],
    [['shape'], false],
  ];
  for (const [visual, expected] of cases) assert.equal(isValidVisual(visual), expected, JSON.stringify(visual)?.slice(0, 80));
});

test('fitImageSize never enlarges and keeps at least one pixel', () => {
  const cases = [
    [[2048, 1024], { width: 512, height: 256 }],
    [[300, 200], { width: 300, height: 200 }],
    [[5000, 1], { width: 512, height: 1 }],
    [[1, 5000], { width: 1, height: 512 }],
    [[1000, 333], { width: 512, height: 170 }],
  ];
  for (const [[width, height], expected] of cases) assert.deepEqual(fitImageSize(width, height), expected, `${width}×${height}`);
  assert.deepEqual(fitImageSize(100, 50, 10), { width: 10, height: 5 });
});

test('visualBox keeps an image aspect ratio with its longer side at the size', () => {
  assert.deepEqual(visualBox({ kind: 'image', dataUrl: PNG, width: 200, height: 100 }, 30), { width: 30, height: 15 });
  assert.deepEqual(visualBox({ kind: 'image', dataUrl: PNG, width: 50, height: 200 }, 30), { width: 7.5, height: 30 });
  assert.deepEqual(visualBox({ kind: 'icon', name: 'user' }, 30), { width: 30, height: 30 });
  assert.deepEqual(visualBox(undefined, 12), { width: 12, height: 12 });
});

test('icon catalogue look-ups', () => {
  assert.equal(isKnownIcon('user'), true);
  assert.equal(isKnownIcon('User'), false);
  assert.equal(isKnownIcon('constructor'), false);
  const found = searchIcons('  Arrow \t DOWN ');
  assert.ok(found.length > 0);
  assert.ok(found.includes('arrow-down'));
  assert.ok(found.every((name) => name.includes('arrow-down')));
  assert.deepEqual(found, [...found].sort());
  assert.deepEqual(searchIcons('no such icon at all'), []);
});

test('iconSvg draws a 24-unit stroked icon with escaped values', () => {
  const markup = iconSvg('circle', '"><script>');
  assert.match(markup, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" viewBox="0 0 24 24" width="24" height="24" fill="none" stroke="&quot;&gt;&lt;script&gt;" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"><circle cx="12" cy="12" r="10"><\/circle><\/svg>$/);
  assert.match(iconSvg('user'), /stroke="currentColor"/);
  assert.equal(iconSvg('nope'), '');
  assert.equal(iconSvg('toString'), '');
});

test('visualSymbolHtml escapes every value', () => {
  const hostile = '"><img src=x onerror=alert(1)>';
  assert.equal(
    visualSymbolHtml({ shape: hostile, color: hostile }),
    '<span class="entity-symbol &quot;&gt;&lt;img src=x onerror=alert(1)&gt;" style="--swatch: &quot;&gt;&lt;img src=x onerror=alert(1)&gt;" aria-hidden="true"><i></i></span>',
  );
  const icon = visualSymbolHtml({ shape: 'circle', color: '#123456', visual: { kind: 'icon', name: 'user' } });
  assert.ok(icon.startsWith('<span class="entity-symbol node-visual-symbol" style="color: #123456" aria-hidden="true"><svg '));
  const image = visualSymbolHtml({ shape: 'circle', color: '#123456', visual: { kind: 'image', dataUrl: PNG, width: 2, height: 2 } });
  assert.match(image, /<img src="data:image\/png;base64,iVBORw0KGgo=" alt=""><\/span>$/);
  // only a valid PNG data URL becomes an image source; anything else shows the shape
  const unsafe = visualSymbolHtml({ shape: 'square', color: '#123456', visual: { kind: 'image', dataUrl: 'https://example.com/x.png', width: 2, height: 2 } });
  assert.equal(unsafe, '<span class="entity-symbol square" style="--swatch: #123456" aria-hidden="true"><i></i></span>');
});

test('nodeGlyphDescription draws images, icons and the three shapes at the reference size', () => {
  const stroke = { stroke: '#d4e8e1', 'stroke-opacity': '.33', 'stroke-width': '1.5' };
  const cases = [
    [{ shape: 'circle', color: '#111111' }, { tag: 'circle', attributes: { r: 15, fill: '#111111', ...stroke } }],
    [{ shape: 'square', color: '#111111', visual: { kind: 'shape' } },
      { tag: 'rect', attributes: { x: -15, y: -15, width: 30, height: 30, rx: 5, fill: '#111111', ...stroke } }],
    [{ shape: 'diamond', color: '#111111' }, { tag: 'path', attributes: { d: 'M 0 -17 L 17 0 L 0 17 L -17 0 Z', fill: '#111111', ...stroke } }],
    [{ shape: 'circle', color: '#111111', visual: { kind: 'image', dataUrl: PNG, width: 100, height: 50 } }, {
      tag: 'image',
      attributes: { class: 'node-visual node-image', href: PNG, x: -15, y: -7.5, width: 30, height: 15, preserveAspectRatio: 'xMidYMid meet' },
    }],
    [{ shape: 'circle', color: '#111111', visual: { kind: 'image', dataUrl: 'blob:x', width: 1, height: 1 } },
      { tag: 'circle', attributes: { r: 15, fill: '#111111', ...stroke } }],
  ];
  for (const [appearance, expected] of cases) assert.deepEqual(nodeGlyphDescription(appearance), expected, JSON.stringify(appearance));
  const icon = nodeGlyphDescription({ shape: 'circle', color: '#abcdef', visual: { kind: 'icon', name: 'user' } });
  assert.deepEqual(icon.attributes, { class: 'node-visual node-icon', x: -15, y: -15, width: 30, height: 30, viewBox: '0 0 24 24', 'data-icon': 'user' });
  assert.equal(icon.markup, iconSvg('user', '#abcdef'));
});

function fakeImageEnvironment({ load = () => ({ naturalWidth: 2048, naturalHeight: 1024 }), png = () => PNG } = {}) {
  const environment = {
    urls: [],
    revoked: [],
    drawn: [],
    createObjectURL(file) {
      const url = `blob:${environment.urls.length}`;
      environment.urls.push(url);
      return url;
    },
    revokeObjectURL: (url) => environment.revoked.push(url),
    loadImage: async (url) => load(url),
    drawPng(image, size) {
      environment.drawn.push(size);
      return png(size);
    },
  };
  return environment;
}

test('importNodeImage fits the picture and always releases its object URL', async () => {
  const fitted = fakeImageEnvironment();
  assert.deepEqual(await importNodeImage({ type: 'image/jpeg' }, fitted), { kind: 'image', dataUrl: PNG, width: 512, height: 256 });
  assert.deepEqual(fitted.revoked, ['blob:0']);

  const sizeless = fakeImageEnvironment({ load: () => ({ naturalWidth: 0, naturalHeight: 0 }) });
  assert.deepEqual(await importNodeImage({ type: 'image/svg+xml' }, sizeless), { kind: 'image', dataUrl: PNG, width: 1, height: 1 });

  const failures = [
    [undefined, {}, 'Choose an image file, such as PNG, JPEG, WebP, GIF, or SVG.', []],
    [{ type: 'application/pdf' }, {}, 'Choose an image file, such as PNG, JPEG, WebP, GIF, or SVG.', []],
    [{ type: 'image/png' }, { load: () => { throw new Error('decode'); } }, 'This image could not be opened. Try a PNG or JPEG file.', ['blob:0']],
    [{ type: 'image/png' }, { png: () => null }, 'This browser could not resize the image.', ['blob:0']],
    [{ type: 'image/png' }, { png: () => `data:image/png;base64,${'A'.repeat(1_500_000)}` },
      'This image could not be resized. Try a smaller PNG or JPEG file.', ['blob:0']],
  ];
  for (const [file, options, message, revoked] of failures) {
    const environment = fakeImageEnvironment(options);
    await assert.rejects(importNodeImage(file, environment), { message });
    assert.deepEqual(environment.revoked, revoked, message);
    assert.equal(environment.urls.length, revoked.length);
  }
});
