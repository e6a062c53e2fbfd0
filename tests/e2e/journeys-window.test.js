// Whole journeys of the window itself, each on a fresh data folder: the
// close guard with an edit, an export and a form under way, and the 3D view
// with automatic layout across a restart. Screen first, then disk.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { sleep, until, withApp, withAppAgain } from "./harness.js";
import {
  click, dialogOpen, dragStillNode, drawnCounts, labelsAtRest, near, pageSettled, readProjectRecord, savedPosition, savedRecord, toast,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const NODES = demo.nodes.length;

const demoGraphShown = (app) => until(async () => (await drawnCounts(app)).nodes === NODES, { what: "the demonstration graph" });

// The close request refused with `notice`: the notice shows as an error and
// the window stays.
async function closeRefused(app, notice) {
  app.windowHelper("close");
  await until(async () => (await toast(app)).text === notice, { what: `"${notice}"` });
  assert.equal((await toast(app)).error, true);
  await sleep(1000);
  assert.equal(app.windowCount(), 1);
  assert.equal(app.exitStatus, null);
}

// A drag and at once `exit` (the close box or a signal): the process waits
// for the edit's save, then ends with 0 and frees the library.
async function editThenExit(app, node, exit) {
  const before = readProjectRecord(app, "current.json");
  const dropped = await dragStillNode(app, node, 60, 35);
  exit();
  await until(() => app.exitStatus !== null, { what: "the process to end" });
  assert.equal(app.exitStatus, "0");
  const saved = readProjectRecord(app, "current.json");
  assert.equal(saved.revision, before.revision + 1);
  assert.ok(near(savedPosition(saved, node), dropped), `${node} saved where it was dropped`);
  assert.ok(app.lockIsFree(), "library.lock is free");
}

test("journey: the close guard waits for a form, an export and an edit; the close box and SIGTERM end with 0 and the edit on disk", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await demoGraphShown(app);

    await click(app, '#app .canvas-tools [data-action="add-node"]');
    await until(() => dialogOpen(app, "editor-dialog"), { what: "the node form" });
    await closeRefused(app, "Save or cancel the open edit before closing the app.");
    await click(app, '#editor-dialog [data-action="close-dialog"]');

    const out = join(app.folder, "out");
    mkdirSync(out);
    app.holdDialog([join(out, "case.zip")]);
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    await until(() => app.askedDialogs().some((asked) => asked.kind === "save-file"), { what: "the held save dialog" });
    await closeRefused(app, "Wait for the current operation to finish before closing.");
    app.releaseDialog();
    await until(() => app.script('return document.getElementById("export-status").textContent === "Presentation complete"'), {
      timeout: 60000, what: "the export to finish",
    });
    await click(app, "#export-done");
    await app.screenshot("end");
    await editThenExit(app, "harriet-vosk", () => app.windowHelper("close"));

    await withAppAgain(app, `${t.name} SIGTERM`, {}, async (again) => {
      await pageSettled(again);
      await demoGraphShown(again);
      await editThenExit(again, "corwin-fask", () => process.kill(again.pid, "SIGTERM"));
    });
  });
});

const VIEW_2D = '.view-switch [data-action="view-2d"]';
const VIEW_3D = '.view-switch [data-action="view-3d"]';

// Lays the graph out with the choices of the layout dialog of `kicker`.
async function autoLayout(app, kicker) {
  await click(app, "#auto-layout-button");
  await until(() => app.script('return document.querySelector("#editor-dialog[open] .dialog-kicker")?.textContent === arguments[0]', kicker), {
    what: `the layout dialog "${kicker}"`,
  });
  await click(app, '#editor-dialog button[type="submit"]');
  await until(async () => !(await dialogOpen(app, "editor-dialog")), { what: "the layout dialog to close" });
}

const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);

test("journey: automatic layout in 2D and in 3D is saved with both kinds of points and opens again in 3D where it was", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await demoGraphShown(app);
    await autoLayout(app, "2D / LAYOUT");
    const flat = await savedRecord(app, (record) => record.revision > 1, "the 2D layout saved");
    assert.equal(flat.graph.layout.mode, "2d");

    await click(app, VIEW_3D);
    const switched = await savedRecord(app, (record) => record.graph.layout.mode === "3d", "the 3D view saved");
    await labelsAtRest(app);
    await autoLayout(app, "3D / LAYOUT");
    await savedRecord(app, (record) => record.revision > switched.revision, "the 3D layout saved");
    await labelsAtRest(app);
    await app.screenshot("3d");
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    const closed = readProjectRecord(app, "current.json");
    assert.equal(closed.graph.layout.mode, "3d");
    const ids = demo.nodes.map((node) => node.id).sort();
    const { positions2d, positions3d } = closed.graph.layout;
    assert.deepEqual(positions2d.map((point) => point.id).sort(), ids);
    assert.deepEqual(positions3d.map((point) => point.id).sort(), ids);
    assert.ok(positions3d.every((point) => [point.x, point.y, point.z].every(Number.isFinite)));

    await withAppAgain(app, `${t.name} again`, {}, async (again) => {
      await pageSettled(again);
      await until(() => again.script(`return document.querySelector(arguments[0]).getAttribute("aria-pressed") === "true"`, VIEW_3D), {
        what: "the graph opened in 3D",
      });
      await labelsAtRest(again);
      assert.equal(readProjectRecord(again, "current.json").revision, closed.revision, "opening writes nothing");
      // Going to 2D writes the 3D points as the scene holds them.
      await click(again, VIEW_2D);
      const shown = await savedRecord(again, (record) => record.revision > closed.revision && record.graph.layout.mode === "2d", "the points shown in 3D");
      const saved = new Map(closed.graph.layout.positions3d.map((point) => [point.id, point]));
      for (const point of shown.graph.layout.positions3d) assert.ok(distance(point, saved.get(point.id)) <= 1, point.id);
      await again.screenshot("end");
    });
  });
});
