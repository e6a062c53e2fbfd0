// Benchmark of the 2D graph view in the real window (run by hand, not a
// timed test): 2,000 nodes and 4,000 links, time to the first drawing and
// the mean frame time of a scripted zoom and pan, while the simulation
// settles and after it has come to rest, and the one frame in which the
// view writes the viewport into the drawing once the motion has paused.
// Targets: 1.5 s and 33 ms. For scale it also times the warm-up ticks alone
// and the same zoom and pan over an empty viewport and over bare circles and
// lines (the machine's floor).
//
//   PELORIN_BUILD_DIR=build-<you> node tests/bench/graph_view_bench.mjs
//
// The page under test is the automation build's own; the benchmark replaces
// its body with the graph view's elements and runs the bundled page script.
import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';
import { App, keepFigure } from '../e2e/harness.js';

const FIRST_DRAWING_TARGET_MS = 1500;
const FRAME_TARGET_MS = 33;

async function benchBundle() {
  const result = await build({
    entryPoints: [fileURLToPath(new URL('graph-view-bench-page.js', import.meta.url))],
    bundle: true, format: 'iife', target: 'es2022', minify: true, write: false, logLevel: 'warning',
    loader: { '.css': 'text' },
  });
  return result.outputFiles[0].text;
}

// Ready once the page has loaded, whatever the page does after that.
class BenchApp extends App {
  async waitReady() {
    const deadline = Date.now() + 20000;
    while (await this.script('return document.readyState') !== 'complete') {
      if (Date.now() > deadline) throw new Error('the page did not load');
      await new Promise((done) => setTimeout(done, 100));
    }
  }
}

const verdict = (value, target) => (value <= target ? 'within' : 'OVER');

const frames = ({ meanFrameMs, worstFrameMs, writtenFrameMs }) =>
  `mean frame ${meanFrameMs.toFixed(1)} ms, worst ${worstFrameMs.toFixed(0)} ms (target ${FRAME_TARGET_MS} ms, ${verdict(meanFrameMs, FRAME_TARGET_MS)}); `
  + `then writing the viewport into the drawing once the motion pauses: ${writtenFrameMs.toFixed(0)} ms`;

const app = new BenchApp({ screen: '1920x1080', name: 'graph-view-bench' });
try {
  const bundle = await benchBundle();
  await app.start();
  await app.driver.manage().setTimeouts({ script: 900000 });
  await app.script(bundle);
  const phase = async (name) => {
    const outcome = await app.asyncScript(
      `const done = arguments[arguments.length - 1];
       window.graphViewBench.${name}().then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`,
    );
    if (outcome.error) throw new Error(outcome.error);
    return outcome.value;
  };
  const lines = [];
  const say = (line) => {
    console.log(line);
    lines.push(line);
  };
  const loaded = await phase('load');
  say(`drawn: ${loaded.nodes} nodes, ${loaded.links} links`);
  say(`time to first drawing: ${loaded.firstDrawingMs.toFixed(0)} ms (target ${FIRST_DRAWING_TARGET_MS} ms, ${verdict(loaded.firstDrawingMs, FIRST_DRAWING_TARGET_MS)})`);
  say(`of which renderGraph (items and warm-up) ${loaded.renderedMs.toFixed(0)} ms, styling, layout and painting ${(loaded.firstDrawingMs - loaded.renderedMs).toFixed(0)} ms`);
  say(`zoom and pan while the simulation settles: ${frames(await phase('zoomAndPan'))}`);
  await phase('settle');
  say(`zoom and pan at rest: ${frames(await phase('zoomAndPan'))}`);
  const warmUp = await phase('warmUp');
  say(`of the first drawing, ${warmUp.ticks} warm-up ticks alone: ${warmUp.ms.toFixed(0)} ms`);
  const floor = await phase('floor');
  say(`floor, empty viewport: ${frames(floor.blank)}`);
  say(`floor, bare ${loaded.nodes} circles and ${loaded.links} lines: ${frames(floor.bare)}`);
  await app.screenshot('drawing');
  keepFigure('graph-view-bench.txt', lines.join('\n'));
} finally {
  await app.stop();
}
