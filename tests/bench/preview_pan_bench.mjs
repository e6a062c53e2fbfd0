// Benchmark of the previews in the real window (run by hand, not a timed
// test): the same scripted pan of the 2D view of 2,000 nodes and 4,000
// links at rest, without a selection and with a selected node of three
// files, in alternating rounds. Target: the mean frame with the previews
// within 2 ms of the one without, and the hub and cards rebuilt zero times
// during the pans.
//
//   PELORIN_BUILD_DIR=build-<you> node tests/bench/preview_pan_bench.mjs [--rounds N]
import { runBenchPage } from './bench-window.mjs';

const MARGIN_TARGET_MS = 2;
const roundsArgument = process.argv.indexOf('--rounds');
const ROUNDS = roundsArgument > 0 ? Number(process.argv[roundsArgument + 1]) : 9;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `${median(values).toFixed(1)} [${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}]`;

await runBenchPage(
  { name: 'preview-pan-bench', pageUrl: new URL('preview-pan-bench-page.js', import.meta.url), global: 'previewPanBench' },
  async ({ phase, say }) => {
    const loaded = await phase('load');
    const rounds = [];
    for (let round = 0; round < ROUNDS; round += 1) rounds.push(await phase('round'));
    const without = rounds.map((r) => r.withoutMs);
    const selected = rounds.map((r) => r.selectedMs);
    const margins = rounds.map((r) => r.selectedMs - r.withoutMs);
    const last = rounds[rounds.length - 1];
    say(`${loaded.nodes} nodes, ${loaded.links} links at rest; ${ROUNDS} rounds, figures in ms, median [lowest–highest]`);
    say(`pan without a selection: mean frame ${spread(without)}`);
    say(`pan with a selected node of three files (hub shown: ${last.hubShown}, ${last.shown} cards and tiles): mean frame ${spread(selected)}`);
    say(`added by the previews, per round: ${spread(margins)} (target ${MARGIN_TARGET_MS} ms, ${median(margins) <= MARGIN_TARGET_MS ? 'within' : 'OVER'})`);
    say(`hub and cards rebuilt during the pans: ${last.rebuilds} times (target 0)`);
  },
);
