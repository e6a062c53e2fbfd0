// Builds the front end into dist-desktop/: the editor page with its inline
// style, demonstration graph and licence notices, its script bundled by
// esbuild into one file, the presentation viewer template and the icon
// catalogue.
import { build } from 'esbuild';
import { copyFile, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { renderPage } from './page-html.mjs';
import { thirdPartyNotices } from './third-party-notices.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const frontend = join(root, 'frontend');
const dist = join(root, 'dist-desktop');

// The editor's style sheet, shared part first; the presentation viewer
// reuses the shared part.
const STYLE_SHEETS = ['shared.css', 'editor.css'];

// A text that must end in exactly one line feed.
const withFinalLineFeed = (text) => text.replace(/\n*$/, '\n');

const readText = (...parts) => readFile(join(...parts), 'utf8');

await rm(dist, { recursive: true, force: true });
await mkdir(dist, { recursive: true });

// One script: no code splitting, no dynamic import, nothing fetched.
const bundle = await build({
  entryPoints: [join(frontend, 'main.js')],
  outfile: join(dist, 'app.js'),
  absWorkingDir: root,
  bundle: true,
  splitting: false,
  format: 'iife',
  target: 'es2022',
  minify: true,
  legalComments: 'none',
  metafile: true,
  logLevel: 'warning',
});

const style = (await Promise.all(STYLE_SHEETS.map((name) => readText(frontend, 'style', name)))).join('\n');
const page = renderPage({
  template: await readText(frontend, 'index.html'),
  style,
  demoGraph: JSON.parse(await readText(root, 'demo', 'graph.json')),
  notices: await thirdPartyNotices(root, Object.keys(bundle.metafile.inputs)),
});
await writeFile(join(dist, 'index.html'), page);
const viewer = await readText(frontend, 'viewer', 'viewer-template.html');
await writeFile(join(dist, 'viewer-template.html'), withFinalLineFeed(viewer));
await copyFile(join(root, 'schema', 'icon-names.json'), join(dist, 'icon-names.json'));
