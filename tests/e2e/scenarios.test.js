// What a user sees and what lands on disk across a whole session: the stored
// demonstration case, an edit closed with the close box, the same library
// opened again; and what a failing test leaves behind.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readlinkSync, rmSync } from "node:fs";
import { join } from "node:path";
import { createHash } from "node:crypto";
import { outputDir, until, withApp, withAppAgain } from "./harness.js";
import {
  assertStoredDemoFiles, dragStillNode, drawnCounts, near, pageSettled, projectFolder, readProjectRecord, savedPosition,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));

// Where the page draws a node, in graph units.
const drawnPosition = (app, id) =>
  app.script(
    `const node = [...document.querySelectorAll("#graph-viewport .graph-node")].find((node) => node.dataset.id === arguments[0]);
     const [, x, y] = node.getAttribute("transform").match(/translate\\(([-\\d.e]+)[ ,]+([-\\d.e]+)\\)/).map(Number);
     return { x, y };`,
    id,
  );

function assertNear(actual, expected, what) {
  assert.ok(near(actual, expected), `${what}: ${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`);
}

test("first start stores the demonstration case; an edit closed with the close box is there on the next start", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const folder = projectFolder(app);
    // A project's folder is named by the SHA-256 of its graph id.
    assert.equal(folder?.split("/").pop(), createHash("sha256").update("graph-builtin-lakeshore").digest("hex"));
    const first = readProjectRecord(app, "current.json");
    assert.equal(first.revision, 1);
    assert.equal(first.graph.graph.id, "graph-builtin-lakeshore");
    assert.equal(first.graph.graph.title, demo.graph.title);
    assert.equal(first.graph.nodes.length, demo.nodes.length);
    assertStoredDemoFiles(folder, first);
    assert.equal(existsSync(join(folder, "previous.json")), false);

    // The close box right after a drag: the pending save settles first.
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    const id = await app.script('return document.querySelector("#graph-viewport .graph-node").dataset.id');
    const dropped = await dragStillNode(app, id, 80, 50);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    const edited = readProjectRecord(app, "current.json");
    assert.equal(edited.revision, 2);
    assertNear(savedPosition(edited, id), dropped, "the saved node");
    assert.equal(readProjectRecord(app, "previous.json").revision, 1);
    assert.deepEqual(edited.files, first.files);
    assert.ok(app.lockIsFree(), "library.lock is free");

    await withAppAgain(app, `${t.name} again`, {}, async (again) => {
      await pageSettled(again);
      await until(async () => (await drawnCounts(again)).nodes === demo.nodes.length, { what: "the graph again" });
      assertNear(await drawnPosition(again, id), savedPosition(edited, id), "the node drawn after the restart");
      assert.equal(await again.script('return document.getElementById("local-save-status").textContent'), "Saved locally");
      // Opening is no edit: nothing new is written.
      assert.equal(readProjectRecord(again, "current.json").revision, 2);
      assertStoredDemoFiles(folder, readProjectRecord(again, "current.json"));
    });
  });
});

test("a failing test leaves a screenshot and the program's output in test-output/e2e", async (t) => {
  let failed;
  const failure = new Error("failing on purpose");
  await assert.rejects(
    withApp(t, { screen: "1280x800" }, async (app) => {
      failed = app;
      rmSync(join(outputDir, `${app.name}-failure.png`), { force: true });
      // The program writes its output straight into the test's log.
      for (const stream of [1, 2]) assert.equal(readlinkSync(`/proc/${app.pid}/fd/${stream}`), app.log("driver"));
      throw failure;
    }),
    failure,
  );
  const screenshot = readFileSync(join(outputDir, `${failed.name}-failure.png`));
  assert.ok(screenshot.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), "a PNG");
  assert.ok(existsSync(failed.log("driver")));
  assert.ok(failed.log("driver").startsWith(join(outputDir, "logs")));
});
