// Builds the front end into dist-desktop/: the editor page with its inline
// style, demonstration graph and licence notices, its script bundled by
// esbuild into one file; the presentation viewer template with its style,
// script and notices inline; and the icon catalogue.
import { build } from 'esbuild';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { renderPage, renderViewerTemplate } from './page-html.mjs';
import { thirdPartyNotices } from './third-party-notices.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const frontend = join(root, 'frontend');
const dist = join(root, 'dist-desktop');

// Each page's style sheet: the shared part first, then its own.
const EDITOR_STYLE = ['shared.css', 'editor.css'];
const VIEWER_STYLE = ['shared.css', 'viewer.css'];

// The viewer page runs without the native side and edits nothing.
const NOT_IN_VIEWER = ['frontend/bridge/', 'frontend/autosave/', 'frontend/editor/'];

// One script per page: no code splitting, no dynamic import, nothing fetched.
const BUNDLE_OPTIONS = {
  absWorkingDir: root,
  bundle: true,
  splitting: false,
  format: 'iife',
  target: 'es2022',
  minify: true,
  legalComments: 'none',
  metafile: true,
  logLevel: 'warning',
};

const readText = (...parts) => readFile(join(...parts), 'utf8');

// The native build embeds every file of dist-desktop/ and relinks all its
// programs when one is touched: a file is written only when its content
// changed, and files no longer built are removed.
async function writeIfChanged(name, content) {
  const path = join(dist, name);
  const bytes = typeof content === 'string' ? Buffer.from(content) : content;
  const current = await readFile(path).catch(() => null);
  if (!current?.equals(bytes)) await writeFile(path, bytes);
  return name;
}

async function removeAllBut(names) {
  const stale = (await readdir(dist)).filter((name) => !names.includes(name));
  await Promise.all(stale.map((name) => rm(join(dist, name), { recursive: true, force: true })));
}

const readStyle = async (names) => (await Promise.all(names.map((name) => readText(frontend, 'style', name)))).join('\n');

async function sharedMarkup() {
  return {
    'graph-host': await readText(frontend, 'graph-view', 'graph-host.html'),
    'viewer-layer': await readText(frontend, 'viewer', 'viewer-layer.html'),
    'ordered-navigation': await readText(frontend, 'navigation', 'ordered-navigation.html'),
    'graph-description-dialog': await readText(frontend, 'description', 'description-dialog.html'),
  };
}

async function buildEditorPage(parts) {
  const bundle = await build({ ...BUNDLE_OPTIONS, entryPoints: [join(frontend, 'main.js')], outfile: join(dist, 'app.js'), write: false });
  const page = renderPage({
    template: await readText(frontend, 'index.html'),
    parts,
    style: await readStyle(EDITOR_STYLE),
    demoGraph: JSON.parse(await readText(root, 'demo', 'graph.json')),
    notices: await thirdPartyNotices(root, Object.keys(bundle.metafile.inputs)),
  });
  return [await writeIfChanged('app.js', bundle.outputFiles[0].contents), await writeIfChanged('index.html', page)];
}

async function buildViewerTemplate(parts) {
  const bundle = await build({ ...BUNDLE_OPTIONS, entryPoints: [join(frontend, 'viewer', 'viewer-main.js')], write: false });
  const inputs = Object.keys(bundle.metafile.inputs);
  const stray = inputs.filter((input) => NOT_IN_VIEWER.some((folder) => input.startsWith(folder)));
  if (stray.length > 0) throw new Error(`The viewer page must not bundle ${stray.join(', ')}`);
  const page = renderViewerTemplate({
    template: await readText(frontend, 'viewer', 'viewer-template.html'),
    parts,
    style: await readStyle(VIEWER_STYLE),
    code: bundle.outputFiles[0].text,
    notices: await thirdPartyNotices(root, inputs),
  });
  return writeIfChanged('viewer-template.html', page);
}

await mkdir(dist, { recursive: true });
const parts = await sharedMarkup();
await removeAllBut([
  ...await buildEditorPage(parts),
  await buildViewerTemplate(parts),
  await writeIfChanged('icon-names.json', await readFile(join(root, 'schema', 'icon-names.json'))),
]);
