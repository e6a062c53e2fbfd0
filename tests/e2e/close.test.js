// The page decides when the window closes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, renameSync, rmdirSync } from "node:fs";
import { join } from "node:path";
import { spawnSync } from "node:child_process";
import { sleep, until, withApp } from "./harness.js";
import { dragNode, pageSettled, projectFolder, readProjectRecord, toast } from "./editor-page.js";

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

function childrenOf(pid) {
  const tasks = spawnSync("sh", ["-c", `cat /proc/${pid}/task/*/children`], { encoding: "utf8" }).stdout;
  return tasks.split(/\s+/).filter(Boolean).map(Number);
}

function commandOf(pid) {
  return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
}

test("after the web process died a close request closes the window at once", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const web = childrenOf(app.pid).filter((pid) => commandOf(pid).startsWith("WebKitWebProces"));
    assert.ok(web.length > 0, "a web process");
    for (const pid of web) process.kill(pid, "SIGKILL");
    await sleep(500);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.equal(spawnSync("flock", ["-n", app.libraryLock, "true"]).status, 0, "library.lock is free");
  });
});
