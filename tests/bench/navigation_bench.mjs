// Benchmark of the reveal timeline, ordered navigation and the plan editor
// in the real window (run by hand, not a timed test), at 2,000 nodes and
// 4,000 links on the editor page: applyTimeline on playback frames whose
// revealed set is unchanged (target 1 ms mean), the frames of an 1100 ms
// view motion in 2D (target 33 ms mean) and opening the plan editor
// (target 1 s).
//
//   node tests/bench/navigation_bench.mjs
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
const MOTION_ROUNDS = 3;

// A motion without frames (reduced motion) has no frame times.
const verdict = (value, target) => (value === null ? 'no frames' : value <= target ? 'within' : 'OVER');
const ms = (value, digits = 1) => (value === null ? 'none' : `${value.toFixed(digits)} ms`);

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
    const motion = await phase('motion', MOTION_ROUNDS);
    if (motion.reduced) say('REDUCED MOTION: the view jumps, there are no motion frames to time');
    if (motion.notice) say(`notice: "${motion.notice}"`);
    for (const round of motion.rounds) {
      say(`1100 ms motion in 2D through the overview to "${round.status}": ${round.frames} frames in ${ms(round.motionMs, 0)},`
        + ` mean frame ${ms(round.meanFrameMs)} (target ${FRAME_TARGET_MS} ms, ${verdict(round.meanFrameMs, FRAME_TARGET_MS)}),`
        + ` worst ${ms(round.worstFrameMs)}; before its first frame (the click: selection and highlight drawn again)`
        + ` ${ms(round.setupMs, 0)}, of which the click's own script ${ms(round.clickScriptMs, 0)}; the frame writing the final viewport ${ms(round.writtenMs, 0)}`);
    }
    const planner = await phase('planner');
    const worst = Math.max(...planner.times.map((time) => time.paintedMs));
    const opened = (times) => times.map((time) => `${ms(time.builtMs, 0)} built, ${ms(time.paintedMs, 0)} painted`).join('; ');
    say(`plan editor open (${planner.rows} rows of the library drawn): ${opened(planner.times)}`
      + ` (target ${PLANNER_TARGET_MS} ms, ${verdict(worst, PLANNER_TARGET_MS)})`);
    say(`  for scale, the empty editor dialog opened modally on the same page: ${opened(planner.baseline)}`);
  },
);
