// Benchmark of the exported presentation page (run by hand, not a timed
// test): a generated graph of 2,000 nodes and 4,000 links, without a saved
// layout, exported by the back end through the command runner, unpacked and
// opened from disk in Chromium. Each round loads the page afresh and times
// its first drawing: from the start of the navigation until the frame after
// the graph view has drawn every node (the page's script runs while the
// page is parsed). The target is the editor's for the same graph, 2.5 s.
//
//   node tests/bench/presentation_page_bench.mjs [--rounds N]
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keepFigure } from '../e2e/harness.js';
import { presentationZipOf } from '../e2e/export-fixture.js';
import { openInChromium, unpackPage } from '../e2e/offline-page.js';
import { median, roundsArgument, spread, verdict } from './figures.mjs';
import { generatedGraph } from './generated-graph.js';

const SIZE = { nodes: 2000, links: 4000 };
const FIRST_DRAWING_TARGET_MS = 2500;
const ROUNDS = roundsArgument(5);

// Runs in the page before its own script: at the first frame that shows
// every node, waits for the next one and keeps the time since the
// navigation began.
function watchFirstDrawing(count) {
  const drawn = () => document.querySelectorAll('#graph-viewport .graph-node').length === count;
  const check = () => {
    if (drawn()) requestAnimationFrame(() => { window.firstDrawingMs = performance.now(); });
    else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

const work = mkdtempSync(join(tmpdir(), 'pelorin-presentation-bench-'));
let browser;
try {
  const source = join(work, 'source');
  mkdirSync(source);
  writeFileSync(join(source, 'graph.json'), JSON.stringify(generatedGraph({ nodeCount: SIZE.nodes, linkCount: SIZE.links })));
  const file = unpackPage(presentationZipOf(source, work, 'Benchmark - Presentation'), join(work, 'unpacked'));
  browser = await openInChromium(file, { viewport: { width: 1920, height: 1080 } });
  const { page } = browser;
  await page.addInitScript(watchFirstDrawing, SIZE.nodes);
  const rounds = [];
  // The first load, before the watch, warms the browser; it is not counted.
  for (let round = 1; round <= ROUNDS; round += 1) {
    await page.reload();
    rounds.push(await (await page.waitForFunction(() => window.firstDrawingMs, null, { timeout: 60000 })).jsonValue());
  }
  const lines = [
    `${SIZE.nodes} nodes, ${SIZE.links} links, ${ROUNDS} rounds, Chromium ${browser.offline ? 'without a network' : 'with the network'}`,
    `  first drawing from the start of the navigation: ${spread(rounds)} ms `
      + `(target ${FIRST_DRAWING_TARGET_MS} ms, ${verdict(median(rounds), FIRST_DRAWING_TARGET_MS)})`,
  ];
  console.log(lines.join('\n'));
  keepFigure('presentation-page-bench.txt', lines.join('\n'));
} finally {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
}
