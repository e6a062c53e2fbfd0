// Times a presentation export of 1 GiB of attachments (8 files of 128 MiB)
// through the export dialog of the real window (Xvfb), from the click on
// "Presentation ZIP" until "Presentation complete" shows, against the same
// export through the command runner, which runs the back end's command alone
// (from its call to its answer). The dialog adds the forced save, the page's
// checks and one progress event per 256 KiB read; the aim is a ratio of at
// most 1.2. The same graph folder is imported into the program's library and
// into a second one for the runner (the program holds its library's lock);
// after one export of each, which warms the page cache, the two take turns.
//
//   node tests/bench/export_dialog_bench.mjs [--rounds N] [--folder DIR]
import { spawn } from 'node:child_process';
import { randomFillSync } from 'node:crypto';
import { closeSync, mkdirSync, openSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { By } from 'selenium-webdriver';
import { App, keepFigure, until } from '../e2e/harness.js';
import { median, roundsArgument, spread, verdict } from './figures.mjs';

const FILES = 8;
const FILE_MIB = 128;
const RATIO_TARGET = 1.2;
const NAME = 'Export bench - Presentation';
const ROUNDS = roundsArgument(5);
const folderArgument = process.argv.indexOf('--folder');
const commandRunner = resolve(process.env.PELORIN_BUILD_DIR ?? 'build', 'command-runner');

// Bytes that no file system can store as holes or deduplicate.
function writeFile(path) {
  const chunk = Buffer.alloc(1024 * 1024);
  const fd = openSync(path, 'w');
  for (let mib = 0; mib < FILE_MIB; mib += 1) writeSync(fd, randomFillSync(chunk));
  closeSync(fd);
}

function writeGraphFolder(folder) {
  mkdirSync(join(folder, 'assets/data'), { recursive: true });
  const attachments = Array.from({ length: FILES }, (_, index) => ({
    id: `att-${index}`, path: `assets/data/part-${index}.bin`, name: `part-${index}.bin`, mime: 'application/octet-stream', source: 'benchmark',
  }));
  for (const { path } of attachments) writeFile(join(folder, path));
  writeFileSync(join(folder, 'graph.json'), JSON.stringify({
    schemaVersion: 1,
    graph: { id: 'graph-export-bench', title: 'Export bench', description: '', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
    nodeTypes: [{ id: 'part', label: 'Part', color: '#2f6fb0', shape: 'circle' }],
    edgeTypes: [{ id: 'next', label: 'next', color: '#7a8b99', directed: true }],
    nodes: attachments.map(({ id }, index) => ({ id: `n${index}`, typeId: 'part', label: `Part ${index}`, notes: '', properties: {}, attachmentIds: [id] })),
    edges: [],
    attachments,
  }));
}

// Runs the runner's script; answers the time of each answer line by its id.
function runTimed(root, lines, args) {
  const runner = spawn(commandRunner, ['--root', root, ...args], { stdio: ['pipe', 'pipe', 'inherit'] });
  const answered = new Map();
  createInterface({ input: runner.stdout }).on('line', (line) => {
    const [kind, id] = line.split(' ');
    if (kind === 'ok' || kind === 'err') answered.set(id, { at: performance.now(), line });
  });
  runner.stdin.end(`${lines.join('\n')}\n`);
  return new Promise((done, fail) => runner.on('close', (status) => (status === 0 ? done(answered) : fail(new Error(`command-runner ended with ${status}`)))));
}

async function exportThroughRunner(root, target) {
  const answered = await runTimed(root, [
    '1 restore_project',
    `2 export_presentation {"session":@session,"revision":@revision,"name":"${NAME}","job":"bench"}`,
  ], ['--save', target]);
  if (answered.get('2')?.line !== 'ok 2 true') throw new Error(`the runner's export answered ${answered.get('2')?.line}`);
  return answered.get('2').at - answered.get('1').at;
}

async function exportThroughDialog(app, target) {
  app.answerDialog([target]);
  await app.driver.findElement(By.css('[data-action="export-folder"]')).click();
  const option = await app.driver.findElement(By.css('[data-action="export-presentation"]'));
  const start = performance.now();
  await option.click();
  await until(() => app.script('return document.getElementById("export-status").textContent === "Presentation complete"'), {
    timeout: 600000, interval: 20, what: 'the presentation',
  });
  const elapsed = performance.now() - start;
  await app.driver.findElement(By.css('#export-done')).click();
  return elapsed;
}

const app = new App({ screen: '1920x1080', name: 'export-dialog-bench' });
const work = folderArgument > 0 ? resolve(process.argv[folderArgument + 1]) : app.folder;
const target = join(work, 'bench-out.zip');
const source = join(app.folder, 'source');
try {
  console.log(`writing ${FILES} files of ${FILE_MIB} MiB…`);
  writeGraphFolder(source);
  const runnerLibrary = join(app.folder, 'runner-library');
  for (const root of [app.libraryRoot, runnerLibrary]) {
    const imported = await runTimed(root, ['1 import_project'], ['--folder', source]);
    if (!imported.get('1')?.line.startsWith('ok 1 ')) throw new Error(`import: ${imported.get('1')?.line}`);
  }
  await app.start();
  await until(() => app.script('return document.getElementById("app").inert === false'), { what: 'the page to become live' });
  const runnerMs = [];
  const dialogMs = [];
  for (let round = 0; round <= ROUNDS; round += 1) {
    const runner = await exportThroughRunner(runnerLibrary, target);
    rmSync(target);
    const dialog = await exportThroughDialog(app, target);
    rmSync(target);
    if (round === 0) continue;
    runnerMs.push(runner);
    dialogMs.push(dialog);
  }
  // Each round's two exports ran back to back, so their ratio carries less
  // of the machine's changing load than a ratio of medians would.
  const ratios = dialogMs.map((ms, round) => ms / runnerMs[round]);
  const lines = [
    `${ROUNDS} rounds, each a runner export then a dialog export; ms, median [lowest–highest]`,
    `  command runner (back end alone): ${spread(runnerMs)}`,
    `  export dialog (click to "Presentation complete"): ${spread(dialogMs)}`,
    `  ratio per round ${spread(ratios, 2)} (target ${RATIO_TARGET}, ${verdict(median(ratios), RATIO_TARGET)})`,
  ];
  console.log(lines.join('\n'));
  keepFigure('export-dialog-bench.txt', lines.join('\n'));
} finally {
  rmSync(target, { force: true });
  await app.stop();
}
