// Times "Save copy" of a 1 GiB attached file in the real window (Xvfb), from
// Enter on the card's link until the whole copy stands under the name the
// save dialog answered, against `cp` of the stored file followed by `sync`.
// The copy is fetched from the media origin into a file beside the chosen
// one, then flushed and moved under its name; while that runs the page
// calls a cheap command (`list_projects`) through the shell's bridge, one
// call at a time, and the round trips show whether the window's thread
// stays free: the longest of them is aimed at 100 ms at most. The same
// calls are timed at rest, just before the press, for as long as the
// previous copy took. A first round warms up and is not counted.
//
//   node tests/bench/save_copy_bench.mjs [--rounds N]
import { spawnSync } from 'node:child_process';
import { createHash, randomFillSync } from 'node:crypto';
import { closeSync, createReadStream, existsSync, mkdirSync, openSync, readFileSync, rmSync, statSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { App, keepFigure, sleep, until } from '../e2e/harness.js';
import { attachPicked, folderOfId, openDemoDetails, pressSaveCopy } from '../e2e/editor-page.js';
import { median, roundsArgument, spread, verdict } from './figures.mjs';

const MIB = 1024 * 1024;
const FILE_MIB = 1024;
const LONGEST_TRIP_TARGET_MS = 100;
const ROUNDS = roundsArgument(3);
const BUILTIN_ID = 'graph-builtin-lakeshore';
const NODE = 'brigade-report';
const demo = JSON.parse(readFileSync(new URL('../../demo/graph.json', import.meta.url), 'utf8'));

// Bytes that no file system can store as holes or deduplicate; answers
// their SHA-256, taken as they are written.
function writeRandomFile(path) {
  const chunk = Buffer.alloc(MIB);
  const hash = createHash('sha256');
  const fd = openSync(path, 'w');
  for (let mib = 0; mib < FILE_MIB; mib += 1) {
    hash.update(randomFillSync(chunk));
    writeSync(fd, chunk);
  }
  closeSync(fd);
  return hash.digest('hex');
}

async function fileHash(path) {
  const hash = createHash('sha256');
  for await (const chunk of createReadStream(path)) hash.update(chunk);
  return hash.digest('hex');
}

function run(command, args = []) {
  const result = spawnSync(command, args, { stdio: 'inherit' });
  if (result.status !== 0) throw new Error(`${command} ended with ${result.status}`);
}

// Each timed step starts with nothing left to write back from the last.
const flushDisk = () => run('sync');

function timeCpAndSync(stored, target) {
  flushDisk();
  const start = performance.now();
  run('cp', [stored, target]);
  run('sync');
  const elapsed = performance.now() - start;
  rmSync(target);
  return elapsed;
}

// Attaches the picked file to the open details of NODE; answers its id and
// the stored object behind it.
async function attachFile(app, path) {
  const record = await attachPicked(app, BUILTIN_ID, [path], demo.attachments.length);
  const { id } = record.graph.attachments.at(-1);
  return { id, stored: join(folderOfId(app, BUILTIN_ID), record.files[id]) };
}

// Calls `list_projects` through the bridge, one call after the other, until
// stopped; each round trip is kept.
const startProbe = (app) =>
  app.script(`const probe = { running: true, trips: [] };
    probe.done = (async () => {
      while (probe.running) {
        const start = performance.now();
        await window.pelorinShell.invoke("list_projects", {});
        probe.trips.push(performance.now() - start);
      }
    })();
    window.pelorinProbe = probe;`);

// Stops the calls once the one under way has answered, since that one may
// be the longest; answers every round trip in ms.
async function stopProbe(app) {
  const { trips, error } = await app.asyncScript(`const done = arguments[arguments.length - 1];
    const probe = window.pelorinProbe;
    probe.running = false;
    probe.done.then(() => done({ trips: probe.trips }), (error) => done({ error: String(error) }));`);
  if (error) throw new Error(`list_projects through the bridge: ${error}`);
  return trips;
}

async function tripsAtRest(app, ms) {
  flushDisk();
  await startProbe(app);
  await sleep(ms);
  return stopProbe(app);
}

const wholeCopy = (path) => existsSync(path) && statSync(path).size === FILE_MIB * MIB;

// Answers the save dialog with `destination`, presses Enter on the card's link and
// waits for the copy to stand there in full; answers the time that took and
// the round trips meanwhile.
async function saveCopy(app, file, destination) {
  app.answerDialog([destination]);
  await startProbe(app);
  const start = performance.now();
  await pressSaveCopy(app, file.id);
  await until(() => wholeCopy(destination), { timeout: 300000, interval: 20, what: 'the whole copy' });
  const ms = performance.now() - start;
  return { ms, trips: await stopProbe(app) };
}

const longest = (trips) => Math.max(...trips);

const app = new App({ screen: '1920x1080', name: 'save-copy-bench' });
const saved = join(app.folder, 'saved');
try {
  mkdirSync(saved);
  const picked = join(app.folder, 'random.bin');
  console.log(`writing ${FILE_MIB} MiB of random bytes…`);
  const pickedHash = writeRandomFile(picked);
  await app.start();
  await openDemoDetails(app, NODE);
  const file = await attachFile(app, picked);
  rmSync(picked);
  const cpMs = [];
  const copies = [];
  const rests = [];
  let lastCopyMs = null;
  for (let round = 0; round <= ROUNDS; round += 1) {
    const cp = timeCpAndSync(file.stored, join(saved, 'cp-copy.bin'));
    // The warm-up has no copy before it: its rest lasts as long as its cp.
    const rest = await tripsAtRest(app, lastCopyMs ?? cp);
    const destination = join(saved, `copy-${round}.bin`);
    const copy = await saveCopy(app, file, destination);
    if ((await fileHash(destination)) !== pickedHash) throw new Error(`${destination} is not the attached file`);
    rmSync(destination);
    lastCopyMs = copy.ms;
    if (round === 0) continue;
    cpMs.push(cp);
    copies.push(copy);
    rests.push(rest);
  }
  const during = copies.map((copy) => copy.trips);
  const longestDuring = during.map(longest);
  const lines = [
    `${ROUNDS} rounds after a warm-up, each cp + sync, bridge calls at rest, then Save copy; ms, median [lowest–highest]`,
    `  cp + sync of the stored file: ${spread(cpMs)}`,
    `  Save copy (Enter on the link to the whole copy under the chosen name): ${spread(copies.map((copy) => copy.ms))}`,
    `  list_projects round trips per round: during the copy ${spread(during.map((trips) => trips.length))}, at rest ${spread(rests.map((trips) => trips.length))}`,
    `  median round trip: during the copy ${spread(during.map(median), 1)}, at rest ${spread(rests.map(median), 1)}`,
    `  longest round trip: during the copy ${spread(longestDuring)}, at rest ${spread(rests.map(longest))} `
      + `(target ${LONGEST_TRIP_TARGET_MS} during the copy, ${verdict(median(longestDuring), LONGEST_TRIP_TARGET_MS)})`,
  ];
  console.log(lines.join('\n'));
  keepFigure('save-copy-bench.txt', lines.join('\n'));
} finally {
  await app.stop();
}
