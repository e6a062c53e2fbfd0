// Runs a benchmark page in the real window (Xvfb): bundles the page's
// script, starts the automation build, runs the script in its window and
// calls the page's phases one at a time, so that a slow machine still
// reports each figure as it comes.
import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';
import { App, keepFigure } from '../e2e/harness.js';
import { pageSettled } from '../e2e/editor-page.js';

async function benchBundle(pageUrl) {
  const result = await build({
    entryPoints: [fileURLToPath(pageUrl)],
    bundle: true, format: 'iife', target: 'es2022', minify: true, write: false, logLevel: 'warning',
    loader: { '.css': 'text', '.html': 'text' },
  });
  return result.outputFiles[0].text;
}

// WebKit's driver answers a script whose page process ended while it ran
// with "Could not parse script result", which names neither: say which.
async function pageGone(app, phaseName, error) {
  const answers = await app.script('return true').catch(() => false);
  if (answers) throw error;
  throw new Error(`the page's web process ended during the phase "${phaseName}" (${error.message})`);
}

// pageUrl: the page script's URL; global: the object it puts on `window`;
// run({ phase, say, app }) calls phase(name) for each of its phases and
// say(line) for each figure, which also goes to test-output/e2e/<name>.txt.
export async function runBenchPage({ name, pageUrl, global, screen = '1920x1080' }, run) {
  const app = new App({ screen, name });
  try {
    const bundle = await benchBundle(pageUrl);
    await app.start();
    // The program's own page first finishes its start-up (the restore of
    // the last project, the first drawing of it): replaced before that, it
    // would still be drawing and saving during the first phase.
    await pageSettled(app);
    await app.driver.manage().setTimeouts({ script: 900000 });
    await app.script(bundle);
    // The outcome comes back as JSON text, a phase's failure inside it.
    const phase = async (phaseName, ...args) => {
      const outcome = JSON.parse(await app.asyncScript(
        `const done = arguments[arguments.length - 1];
         const answer = (outcome) => done(JSON.stringify(outcome));
         window.${global}.${phaseName}(...Array.from(arguments).slice(0, -1))
           .then((value) => answer({ value }), (error) => answer({ error: String(error && error.stack || error) }));`,
        ...args,
      ).catch((error) => pageGone(app, phaseName, error)));
      if (outcome.error) throw new Error(outcome.error);
      return outcome.value;
    };
    const lines = [];
    const say = (line) => {
      console.log(line);
      lines.push(line);
    };
    await run({ phase, say, app });
    keepFigure(`${name}.txt`, lines.join('\n'));
  } finally {
    await app.stop();
  }
}
