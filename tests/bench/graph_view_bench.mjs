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
import { runBenchPage } from './bench-window.mjs';

const FIRST_DRAWING_TARGET_MS = 1500;
const FRAME_TARGET_MS = 33;

const verdict = (value, target) => (value <= target ? 'within' : 'OVER');

const frames = ({ meanFrameMs, worstFrameMs, writtenFrameMs }) =>
  `mean frame ${meanFrameMs.toFixed(1)} ms, worst ${worstFrameMs.toFixed(0)} ms (target ${FRAME_TARGET_MS} ms, ${verdict(meanFrameMs, FRAME_TARGET_MS)}); `
  + `then writing the viewport into the drawing once the motion pauses: ${writtenFrameMs.toFixed(0)} ms`;

await runBenchPage(
  { name: 'graph-view-bench', pageUrl: new URL('graph-view-bench-page.js', import.meta.url), global: 'graphViewBench' },
  async ({ phase, say, app }) => {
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
  },
);
