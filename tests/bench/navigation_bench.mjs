// Benchmark of the reveal timeline, ordered navigation and the plan editor
// in the real window (run by hand, not a timed test), at 2,000 nodes and
// 4,000 links on the editor page: applyTimeline on playback frames whose
// revealed set is unchanged (target 1 ms mean), the frames of an 1100 ms
// view motion in 2D (target 33 ms mean) and opening the plan editor
// (target 1 s).
//
//   PELORIN_BUILD_DIR=build-<you> node tests/bench/navigation_bench.mjs
//
// WebKit's performance.now() is coarse here (about 1 ms): applyTimeline is
// timed over many calls and given as the mean.
import { runBenchPage } from './bench-window.mjs';

const NODES = 2000;
const LINKS = 4000;
const TIMELINE_CALLS = 2000;
const TIMELINE_TARGET_MS = 1;
const FRAME_TARGET_MS = 33;
const PLANNER_TARGET_MS = 1000;

const verdict = (value, target) => (value <= target ? 'within' : 'OVER');
const ms = (value, digits = 1) => `${value.toFixed(digits)} ms`;

await runBenchPage(
  { name: 'navigation-bench', pageUrl: new URL('navigation-bench-page.js', import.meta.url), global: 'navigationBench', screen: '1920x1080' },
  async ({ phase, say }) => {
    const loaded = await phase('load', NODES, LINKS);
    say(`${loaded.nodes} nodes, ${LINKS} links on the editor page`);
    const timeline = await phase('applyTimeline', TIMELINE_CALLS);
    say(`applyTimeline on unchanged playback frames: mean ${ms(timeline.unchangedMean, 3)} over ${TIMELINE_CALLS} calls × 5 rounds`
      + ` (rounds ${timeline.unchangedRounds.map((value) => value.toFixed(3)).join(', ')}; target ${TIMELINE_TARGET_MS} ms,`
      + ` ${verdict(timeline.unchangedMean, TIMELINE_TARGET_MS)})`);
    say(`  frames that reveal more (filters, highlight, previews): mean ${ms(timeline.crossingMean)}, worst ${ms(timeline.crossingWorst)}`);
    const motion = await phase('motion');
    say(`1100 ms motion in 2D through the overview${motion.reduced ? ' (REDUCED MOTION: no frames)' : ''}: ${motion.frames} frames`
      + ` in ${ms(motion.totalMs, 0)}, mean frame ${ms(motion.meanFrameMs)} (target ${FRAME_TARGET_MS} ms,`
      + ` ${verdict(motion.meanFrameMs, FRAME_TARGET_MS)}), worst ${ms(motion.worstFrameMs)}; status "${motion.status}"`);
    const planner = await phase('planner');
    const worst = Math.max(...planner.times.map((time) => time.paintedMs));
    say(`plan editor open (${planner.rows} Add buttons): ${planner.times.map((time) => `${ms(time.mountedMs, 0)} built, ${ms(time.paintedMs, 0)} painted`).join('; ')}`
      + ` (target ${PLANNER_TARGET_MS} ms, ${verdict(worst, PLANNER_TARGET_MS)})`);
  },
);
