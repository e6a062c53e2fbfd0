// The page decides when the window closes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, renameSync, rmdirSync } from "node:fs";
import { join } from "node:path";
import { spawnSync } from "node:child_process";
import { childrenOf, isAlive, sleep, until, withApp } from "./harness.js";
import { click, dragNode, pageSettled, projectFolder, readProjectRecord, toast, typeInto } from "./editor-page.js";

// An open form in the editor dialog stands for any edit in progress.
const openEditForm = (app) =>
  app.script(`const dialog = document.getElementById("editor-dialog");
    document.getElementById("dialog-body").innerHTML = '<form id="editor-form"><input name="label"></form>';
    dialog.showModal();
    return null;`);

const closeEditForm = (app) => app.script('document.getElementById("editor-dialog").close(); return null;');

test("close requests and SIGTERM leave the window open while an edit is open; then it closes", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await openEditForm(app);
    for (let i = 0; i < 3; i += 1) app.windowHelper("close");
    await until(async () => (await toast(app)).visible, { what: "the close guard's notice" });
    assert.deepEqual(await toast(app), {
      text: "Save or cancel the open edit before closing the app.",
      error: true,
      visible: true,
    });
    process.kill(app.pid, "SIGTERM");
    await sleep(500);
    assert.equal(app.windowCount(), 1);
    assert.equal(app.exitStatus, null);

    await closeEditForm(app);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.equal(readProjectRecord(app, "current.json").revision, 1, "a clean graph is not written on closing");
    assert.equal(spawnSync("flock", ["-n", app.libraryLock, "true"]).status, 0, "library.lock is free");
  });
});

test("the window stays open while the last edit cannot be written, and closes once it is", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    // A folder where the current record goes makes every save fail.
    const current = join(projectFolder(app), "current.json");
    renameSync(current, `${current}.kept`);
    mkdirSync(current);

    const id = await app.script('return document.querySelector("#graph-viewport .graph-node").dataset.id');
    await dragNode(app, id, 80, 50);
    app.windowHelper("close");
    await until(
      async () => (await app.script('return document.getElementById("local-save-status").dataset.state')) === "error",
      { what: "the failed write" },
    );
    await sleep(500);
    assert.equal(app.windowCount(), 1);
    assert.equal(app.exitStatus, null);
    const notice = await toast(app);
    assert.equal(notice.error, true);
    assert.match(notice.text, /^Could not save locally: ./);
    assert.equal(await app.script('return document.getElementById("local-save-status").textContent'), "Not saved · retry Save");

    rmdirSync(current);
    renameSync(`${current}.kept`, current);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.equal(readProjectRecord(app, "current.json").revision, 2);
  });
});

test("after the web process died a close request closes the window at once", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await app.killWebProcesses();
    await sleep(500);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.equal(spawnSync("flock", ["-n", app.libraryLock, "true"]).status, 0, "library.lock is free");
  });
});

test("when the web process ends after a close was asked of the page, the program ends at once", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await openEditForm(app);
    app.windowHelper("close");
    await until(async () => (await toast(app)).text === "Save or cancel the open edit before closing the app.", {
      what: "the close guard's notice",
    });
    await app.killWebProcesses();
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.ok(app.lockIsFree(), "library.lock is free");
  });
});

// The process group's id, from /proc/<pid>/stat (after the command's name,
// which may hold spaces: state, parent, group).
function processGroupOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[2]);
}

// A terminal's Ctrl+C sends SIGINT to its job's whole process group, which
// holds the web view's processes too; `kill -- -PGID` sends any signal so.
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  test(`${signal} to the program's whole process group saves the node just added and ends with 0`, async (t) => {
    await withApp(t, { screen: "1920x1080" }, async (app) => {
      await pageSettled(app);
      // The launcher starts the program with job control, as a terminal does.
      assert.equal(processGroupOf(app.pid), app.pid, "the program leads its own process group");
      const children = childrenOf(app.pid);
      assert.ok(children.every((pid) => processGroupOf(pid) === app.pid), "the web view's processes are in its group");

      const label = `Lead before ${signal}`;
      await click(app, '#app .canvas-tools [data-action="add-node"]');
      await typeInto(app, '#editor-form input[name="label"]', label);
      await click(app, '#editor-dialog button[type="submit"]');
      // Well within the autosave's delay: the node is not written yet.
      await sleep(150);
      process.kill(-app.pid, signal);
      await until(() => app.exitStatus !== null, { timeout: 10000, what: "the process to end" });
      assert.equal(app.exitStatus, "0");
      const saved = readProjectRecord(app, "current.json");
      assert.ok(saved.graph.nodes.some((node) => node.label === label), "the node is on disk");
      assert.ok(app.lockIsFree(), "library.lock is free");
      await until(() => children.every((pid) => !isAlive(pid)), { what: "the web view's processes to end" });
    });
  });
}
