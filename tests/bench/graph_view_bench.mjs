// Benchmark of the 2D graph view in the real window (run by hand, not a
// timed test), on generated graphs of 500 nodes and 1,000 links and of 2,000
// nodes and 4,000 links. Each size is drawn afresh several times (rounds)
// and every figure is given as the median of the rounds with the lowest and
// highest in brackets: the warm-up ticks alone, the time to the first
// drawing, the mean frame while the simulation settles and the time until
// it rests, and the mean frame time of a scripted zoom and pan at rest with
// the one frame in which the view writes the viewport into the drawing once
// the motion has paused. On the larger graph it also times the zoom and pan
// while the simulation settles and, for scale, over an empty viewport and
// over bare circles and lines (the machine's floor).
//
//   PELORIN_BUILD_DIR=build-<you> node tests/bench/graph_view_bench.mjs [--rounds N]
//
// The page under test is the automation build's own; the benchmark replaces
// its body with the graph view's elements and runs the bundled page script.
import { runBenchPage } from './bench-window.mjs';
import { median, roundsArgument, spread, verdict } from './figures.mjs';

const FIRST_DRAWING_TARGET_MS = 1500;
const WARM_UP_TARGET_MS = 700;
const FRAME_TARGET_MS = 33;
const SIZES = [{ nodes: 500, links: 1000 }, { nodes: 2000, links: 4000 }];
const ROUNDS = roundsArgument(5);

const againstTarget = (values, target) => `(target ${target} ms, ${verdict(median(values), target)})`;

const frames = ({ meanFrameMs, worstFrameMs, writtenFrameMs }) =>
  `mean frame ${meanFrameMs.toFixed(1)} ms, worst ${worstFrameMs.toFixed(0)} ms (target ${FRAME_TARGET_MS} ms, ${verdict(meanFrameMs, FRAME_TARGET_MS)}); `
  + `then writing the viewport into the drawing once the motion pauses: ${writtenFrameMs.toFixed(0)} ms`;

await runBenchPage(
  { name: 'graph-view-bench', pageUrl: new URL('graph-view-bench-page.js', import.meta.url), global: 'graphViewBench' },
  async ({ phase, say, app }) => {
    say(`${ROUNDS} rounds per size; figures in ms, median [lowest–highest]`);
    for (const size of SIZES) {
      const rounds = [];
      for (let round = 0; round < ROUNDS; round += 1) {
        const loaded = await phase('load', size);
        const settling = await phase('watchSettling');
        const atRest = await phase('zoomAndPan');
        const warmUp = await phase('warmUp', size);
        rounds.push({ loaded, settling, atRest, warmUp });
      }
      const figure = (pick) => rounds.map(pick);
      const warmUps = figure((r) => r.warmUp.ms);
      const firstDrawings = figure((r) => r.loaded.firstDrawingMs);
      const restFrames = figure((r) => r.atRest.meanFrameMs);
      say(`${rounds[0].loaded.nodes} nodes, ${rounds[0].loaded.links} links:`);
      say(`  ${rounds[0].warmUp.ticks} warm-up ticks alone: ${spread(warmUps)} ${againstTarget(warmUps, WARM_UP_TARGET_MS)}`);
      say(`  time to first drawing: ${spread(firstDrawings)} ${againstTarget(firstDrawings, FIRST_DRAWING_TARGET_MS)}; `
        + `of which renderGraph (items and warm-up) ${spread(figure((r) => r.loaded.renderedMs))}, `
        + `styling, layout and painting ${spread(figure((r) => r.loaded.firstDrawingMs - r.loaded.renderedMs))}`);
      say(`  settling: mean frame ${spread(figure((r) => r.settling.meanFrameMs), 1)} over ${spread(figure((r) => r.settling.frames))} frames, `
        + `at rest ${spread(figure((r) => r.settling.restMs))} after the drawing began`);
      say(`  zoom and pan at rest: mean frame ${spread(restFrames, 1)} ${againstTarget(restFrames, FRAME_TARGET_MS)}, `
        + `worst ${spread(figure((r) => r.atRest.worstFrameMs))}; `
        + `then writing the viewport once the motion pauses ${spread(figure((r) => r.atRest.writtenFrameMs))}`);
    }
    await phase('redraw');
    say(`zoom and pan while the simulation settles: ${frames(await phase('zoomAndPan'))}`);
    await phase('settle');
    const floor = await phase('floor');
    say(`floor, empty viewport: ${frames(floor.blank)}`);
    say(`floor, bare circles and lines: ${frames(floor.bare)}`);
    await app.screenshot('drawing');
  },
);
