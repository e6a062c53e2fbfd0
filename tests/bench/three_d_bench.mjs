// Benchmark of the 3D view in the real window (run by hand, not a timed
// test). At 2,000 nodes and 4,000 links, a third of the nodes with icons and
// a third with images: render3DGraph, the first one building the scene
// (target 1 s), and the label pass of a frame while the camera orbits
// (target 4 ms mean over at least 200 frames). For scale, without a target:
// a second render, and the intervals between frames while the simulation
// runs and once it has stopped, under software rendering at 24, 500 and
// 2,000 nodes.
//
//   PELORIN_BUILD_DIR=build-<you> node tests/bench/three_d_bench.mjs
//
// WebKit's performance.now() is coarse here (about 1 ms): single passes
// read 0 or 1 ms, and only the mean over many frames means anything.
import { runBenchPage } from './bench-window.mjs';

const RENDER_TARGET_MS = 1000;
const LABEL_PASS_TARGET_MS = 4;
const LABEL_FRAMES = 240;
const INTERVAL_FRAMES = 120;
const SIZES = [[24, 33], [500, 1000], [2000, 4000]];

// Long scripts are split into calls of this many frames each: a slow frame
// rate would otherwise keep one script running for minutes.
const FRAMES_PER_CALL = 40;

const verdict = (value, target) => (value <= target ? 'within' : 'OVER');
const ms = (value) => `${value.toFixed(1)} ms`;
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return {
    count: values.length, mean: mean(values), median: sorted[Math.floor(sorted.length / 2)],
    p95: sorted[Math.floor(sorted.length * 0.95)], worst: sorted[sorted.length - 1],
  };
}

// Runs a phase over `frames` frames in calls of FRAMES_PER_CALL, joining
// their answers' lists.
async function overFrames(phase, name, frames) {
  const joined = {};
  for (let done = 0; done < frames; done += FRAMES_PER_CALL) {
    const answer = await phase(name, Math.min(FRAMES_PER_CALL, frames - done));
    for (const [key, values] of Object.entries(Array.isArray(answer) ? { values: answer } : answer)) {
      joined[key] = [...(joined[key] ?? []), ...values];
    }
  }
  return joined;
}

const spread = ({ mean: average, median, p95, worst }) => `mean ${ms(average)}, median ${ms(median)}, p95 ${ms(p95)}, worst ${ms(worst)}`;

const intervals = async (phase) => summary((await overFrames(phase, 'frameIntervals', INTERVAL_FRAMES)).values);

await runBenchPage(
  { name: 'three-d-bench', pageUrl: new URL('three-d-bench-page.js', import.meta.url), global: 'threeDBench', screen: '1280x800' },
  async ({ phase, say, app }) => {
    for (const [nodes, links] of SIZES) {
      const loaded = await phase('load', nodes, links);
      say(`${loaded.nodes} nodes, ${links} links: render3DGraph ${ms(loaded.renderMs)}`
        + `${nodes === 2000 ? ` (target ${RENDER_TARGET_MS} ms, ${verdict(loaded.renderMs, RENDER_TARGET_MS)})` : ''}`
        + `, first frame with every node object ${ms(loaded.firstFrameMs)}`);
      say(`  render3DGraph again, over the scene it built: ${ms(await phase('renderAgain'))}`);
      const running = await intervals(phase);
      say(`  frame intervals while the simulation runs: ${spread(running)}`);
      const stopped = await phase('settle');
      const settled = await intervals(phase);
      say(`  frame intervals of the settled scene${stopped ? '' : ' (simulation still running)'}: ${spread(settled)}`);
      if (nodes === 2000) {
        const { durations, shown } = await overFrames(phase, 'labelPass', LABEL_FRAMES);
        const pass = summary(durations);
        say(`  label pass over ${pass.count} orbiting frames: mean ${pass.mean.toFixed(2)} ms (target ${LABEL_PASS_TARGET_MS} ms, `
          + `${verdict(pass.mean, LABEL_PASS_TARGET_MS)}), median ${ms(pass.median)}, p95 ${ms(pass.p95)}, worst ${ms(pass.worst)}, `
          + `${mean(shown).toFixed(0)} labels shown`);
        await app.screenshot('three-d-2000');
      }
    }
  },
);
