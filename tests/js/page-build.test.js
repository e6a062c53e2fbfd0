import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { fillElement, includeMarkup, renderPage, renderViewerTemplate, scriptJson } from '../../scripts/page-html.mjs';
import { packageFolderOf, thirdPartyNotices } from '../../scripts/third-party-notices.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const read = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');
const demoGraph = JSON.parse(read('demo/graph.json'));
const parts = {
  'graph-host': read('frontend/graph-view/graph-host.html'),
  'viewer-layer': read('frontend/viewer/viewer-layer.html'),
  'ordered-navigation': read('frontend/navigation/ordered-navigation.html'),
  'graph-description-dialog': read('frontend/description/description-dialog.html'),
};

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
  const page = renderPage({ template, parts, style: 'body { color: red; }', demoGraph, notices });
  assert.deepEqual(JSON.parse(scriptText(page, 'demo-graph')), demoGraph);
  assert.deepEqual(JSON.parse(scriptText(page, 'third-party-notices')), notices);
  assert.match(page, /<style id="app-style">body \{ color: red; \}<\/style>/);
  // The data comes before the script, the notices after it.
  const order = ['id="demo-graph"', 'src="app.js"', 'id="third-party-notices"'].map((text) => page.indexOf(text));
  assert.deepEqual([...order].sort((a, b) => a - b), order);
  assert.throws(() => renderPage({ template, parts, style: 'x</style><script>', demoGraph, notices }), /must not close/);
  // The shared markup stands in the page once, in place of its marker.
  assert.equal(page.split('id="graph-viewport"').length, 2);
  assert.equal(page.includes('<!-- markup:'), false);
});

test('a template without exactly one empty element to fill is refused', () => {
  assert.equal(fillElement('<p id="a"></p>', '<p id="a">', '</p>', 'x'), '<p id="a">x</p>');
  assert.throws(() => fillElement('<p id="a">old</p>', '<p id="a">', '</p>', 'x'), /exactly one/);
  assert.throws(() => fillElement('<p id="a"></p><p id="a"></p>', '<p id="a">', '</p>', 'x'), /exactly one/);
});

test('shared markup goes in place of its marker, which must stand once', () => {
  assert.equal(includeMarkup('<div><!-- markup:a --></div>', { a: '\n<p>$&</p>\n' }), '<div><p>$&</p></div>');
  assert.throws(() => includeMarkup('<div></div>', { a: '<p></p>' }), /exactly one <!-- markup:a -->/);
  assert.throws(() => includeMarkup('<!-- markup:a --><!-- markup:a -->', { a: '<p></p>' }), /exactly one/);
});

const VIEWER_TEMPLATE = `<!doctype html><html><head><title>__PRESENTATION_TITLE__</title><style id="viewer-style"></style></head>
<body><!-- markup:graph-host -->
<script id="presentation-data" type="application/json">__PRESENTATION_DATA__</script>
<script id="viewer-code"></script>
<script id="third-party-notices" type="application/json"></script></body></html>`;

const viewerPage = (changes = {}) => renderViewerTemplate({
  template: VIEWER_TEMPLATE, parts: { 'graph-host': '<div id="graph-host"></div>' }, style: 'p{}', code: 'x()', notices: [], ...changes,
});

test('the viewer template inlines its style, code and notices, and ends in one line feed', () => {
  const code = 'const s="$&$\'"+"<\\/script>"+"<!--";\n';
  const page = viewerPage({ code, notices: [{ name: 'lib', text: '</script>' }] });
  assert.ok(page.includes(`<script id="viewer-code">${code.trimEnd()}</script>`), 'the code as it is, "$&" included');
  assert.ok(page.includes('<style id="viewer-style">p{}</style>'));
  assert.deepEqual(JSON.parse(scriptText(page, 'third-party-notices')), [{ name: 'lib', text: '</script>' }]);
  assert.ok(page.endsWith('</html>\n') && !page.endsWith('\n\n'));
});

test('the viewer template is refused when the export could not fill it safely', () => {
  const cases = [
    [{ template: VIEWER_TEMPLATE.replace('__PRESENTATION_TITLE__', '') }, /exactly one __PRESENTATION_TITLE__/],
    [{ template: VIEWER_TEMPLATE.replace('<body>', '<body>__PRESENTATION_DATA__') }, /exactly one __PRESENTATION_DATA__/],
    [{ parts: { 'graph-host': '<p>__PRESENTATION_DATA__</p>' } }, /exactly one __PRESENTATION_DATA__/],
    [{ code: 'a="__PRESENTATION_DATA__"' }, /code must not hold __PRESENTATION_DATA__/],
    [{ style: '/* __PRESENTATION_TITLE__ */' }, /style must not hold __PRESENTATION_TITLE__/],
    [{ notices: [{ text: '__PRESENTATION_TITLE__' }] }, /notices must not hold/],
    [{ code: 'a="</SCRIPT>"' }, /must not hold <\/script/],
    [{ code: 'a="<!--";b="<Script>"' }, /<!-- together with <script/],
    [{ style: 'p{}</Style>' }, /must not close/],
    [{ template: VIEWER_TEMPLATE.replace('<head>', '<head><meta http-equiv="Content-Security-Policy" content="default-src \'none\'">') },
      /content security policy/],
    [{ template: VIEWER_TEMPLATE.replace('<style id="viewer-style">', '<style id="viewer-style" nonce="abc">') }, /nonce/],
    [{ template: VIEWER_TEMPLATE.replace('<script id="viewer-code">', '<script nonce id="viewer-code">') }, /nonce/],
  ];
  for (const [changes, message] of cases) assert.throws(() => viewerPage(changes), message, JSON.stringify(changes));
  // Bundled code may hold either alone, and the word nonce in a string.
  assert.doesNotThrow(() => viewerPage({ code: 'a="<!--";b={nonce:"x"}' }));
  assert.doesNotThrow(() => viewerPage({ code: 'a="<script>"' }));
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

test('the built viewer template keeps the invariants the export relies on', { skip: !existsSync(dist) && 'dist-desktop is not built' }, () => {
  const page = readFileSync(new URL('viewer-template.html', dist), 'utf8');
  assert.ok(page.endsWith('\n') && !page.endsWith('\n\n'));
  for (const placeholder of ['__PRESENTATION_TITLE__', '__PRESENTATION_DATA__']) assert.equal(page.split(placeholder).length, 2, placeholder);
  assert.ok(page.includes('<title>__PRESENTATION_TITLE__</title>'));
  assert.match(page, /<script id="presentation-data" type="application\/json">__PRESENTATION_DATA__<\/script>\s*<script id="viewer-code">/);
  assert.equal(page.match(/<style\b/g).length, 1);
  const code = page.match(/<script id="viewer-code">(.*?)<\/script>/s)[1];
  assert.equal(/pelorinShell|ipc:|graph-asset/.test(code), false, 'no bridge in the viewer');
  assert.equal(/\bimport\(/.test(code), false, 'no dynamic import');
  const notices = JSON.parse(scriptText(page, 'third-party-notices')).map((notice) => notice.name);
  assert.ok(notices.includes('3d-force-graph') && notices.includes('d3-force'), notices.join());
});
