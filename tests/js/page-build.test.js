import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { fillElement, renderPage, scriptJson } from '../../scripts/page-html.mjs';
import { packageFolderOf, thirdPartyNotices } from '../../scripts/third-party-notices.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const read = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');
const demoGraph = JSON.parse(read('demo/graph.json'));

function scriptText(page, id) {
  const match = page.match(new RegExp(`<script id="${id}" type="application/json">(.*?)</script>`, 's'));
  return match[1];
}

test('JSON in a script element never closes it', () => {
  const value = { text: '</script><script>alert(1)</script><!--', plain: 'a > b & c' };
  const text = scriptJson(value);
  assert.equal(text.includes('<'), false);
  assert.deepEqual(JSON.parse(text), value);
});

test('the page carries the demonstration graph, its style inline and the notices', () => {
  const template = read('frontend/index.html');
  const notices = [{ name: 'lib', version: '1.0.0', license: 'ISC', text: 'Copyright <someone>' }];
  const page = renderPage({ template, style: 'body { color: red; }', demoGraph, notices });
  assert.deepEqual(JSON.parse(scriptText(page, 'demo-graph')), demoGraph);
  assert.deepEqual(JSON.parse(scriptText(page, 'third-party-notices')), notices);
  assert.match(page, /<style id="app-style">body \{ color: red; \}<\/style>/);
  // The data comes before the script, the notices after it.
  const order = ['id="demo-graph"', 'src="app.js"', 'id="third-party-notices"'].map((text) => page.indexOf(text));
  assert.deepEqual([...order].sort((a, b) => a - b), order);
  assert.throws(() => renderPage({ template, style: 'x</style><script>', demoGraph, notices }), /must not close/);
});

test('a template without exactly one empty element to fill is refused', () => {
  assert.equal(fillElement('<p id="a"></p>', '<p id="a">', '</p>', 'x'), '<p id="a">x</p>');
  assert.throws(() => fillElement('<p id="a">old</p>', '<p id="a">', '</p>', 'x'), /exactly one/);
  assert.throws(() => fillElement('<p id="a"></p><p id="a"></p>', '<p id="a">', '</p>', 'x'), /exactly one/);
});

test('notices name each bundled package once, with its licence text', async () => {
  const cases = [
    ['node_modules/d3-force/src/simulation.js', 'node_modules/d3-force'],
    ['node_modules/@scope/name/index.js', 'node_modules/@scope/name'],
    ['node_modules/a/node_modules/b/x.js', 'node_modules/a/node_modules/b'],
    ['frontend/main.js', null],
  ];
  for (const [file, folder] of cases) assert.equal(packageFolderOf(file), folder, file);
  const notices = await thirdPartyNotices(root, [
    'node_modules/lucide/dist/esm/lucide.js', 'node_modules/d3-force/src/link.js', 'node_modules/d3-force/src/x.js', 'frontend/main.js',
  ]);
  assert.deepEqual(notices.map((notice) => [notice.name, notice.license]), [['d3-force', 'ISC'], ['lucide', 'ISC']]);
  for (const notice of notices) assert.match(notice.text, /copyright/i);
});

const dist = new URL('../../dist-desktop/', import.meta.url);

test('the built page holds one style element, the demonstration graph and no style sheet file', { skip: !existsSync(dist) && 'dist-desktop is not built' }, () => {
  const page = readFileSync(new URL('index.html', dist), 'utf8');
  assert.equal(page.match(/<style\b/g).length, 1);
  assert.deepEqual(JSON.parse(scriptText(page, 'demo-graph')), demoGraph);
  assert.ok(JSON.parse(scriptText(page, 'third-party-notices')).length > 0);
  assert.deepEqual(readdirSync(dist).filter((name) => name.endsWith('.css')), []);
  assert.equal(/\bimport\(/.test(readFileSync(new URL('app.js', dist), 'utf8')), false, 'no dynamic import');
});
