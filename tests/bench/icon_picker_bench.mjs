// Benchmark of the icon picker in the real window (run by hand, not a timed
// test): opening it with all 2,122 icons (target 300 ms) and each keystroke
// of a search, typed and deleted again (target 100 ms), each until the
// frame after the change was painted; and, for scale, two frames in which
// nothing changes.
//
//   PELORIN_BUILD_DIR=build-<you> node tests/bench/icon_picker_bench.mjs
import { loadavg } from 'node:os';
import { runBenchPage } from './bench-window.mjs';

const OPEN_TARGET_MS = 300;
const KEYSTROKE_TARGET_MS = 100;
const OPENINGS = 7;
const SEARCHES = ['car', 'arrow', 'x', 'file text'];

const verdict = (value, target) => (value <= target ? 'within' : 'OVER');

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], worst: sorted.at(-1), count: sorted.length };
}

await runBenchPage(
  { name: 'icon-picker-bench', pageUrl: new URL('icon-picker-bench-page.js', import.meta.url), global: 'iconPickerBench' },
  async ({ phase, say, app }) => {
    say(`load: ${loadavg().map((value) => value.toFixed(2)).join(' ')}`);
    const opened = await phase('open', OPENINGS);
    const open = summary(opened.times);
    say(`opening (${opened.count}): median ${open.median.toFixed(0)} ms, worst ${open.worst.toFixed(0)} ms over ${open.count}`
      + ` (target ${OPEN_TARGET_MS} ms, ${verdict(open.median, OPEN_TARGET_MS)})`);
    const typed = summary((await phase('type', SEARCHES)).times);
    say(`keystrokes of ${SEARCHES.map((text) => `"${text}"`).join(', ')}, typed and deleted: median ${typed.median.toFixed(0)} ms,`
      + ` worst ${typed.worst.toFixed(0)} ms over ${typed.count} (target ${KEYSTROKE_TARGET_MS} ms, ${verdict(typed.worst, KEYSTROKE_TARGET_MS)})`);
    const floor = summary((await phase('floor', 20)).times);
    say(`floor, two frames with the picker open and nothing changed: median ${floor.median.toFixed(0)} ms, worst ${floor.worst.toFixed(0)} ms`);
    await app.screenshot('icon-picker');
    say(`load after: ${loadavg().map((value) => value.toFixed(2)).join(' ')}`);
  },
);
