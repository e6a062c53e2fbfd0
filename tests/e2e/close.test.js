// The page decides when the window closes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { sleep, until, withApp } from "./harness.js";

const closeRequests = (app) => app.script('return Number(document.getElementById("app").dataset.closeRequests)');

test("close requests and SIGTERM reach the listening page and leave the window open", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    for (let i = 0; i < 3; i += 1) app.windowHelper("close");
    await until(async () => (await closeRequests(app)) === 3, { what: "three close requests" });
    process.kill(app.pid, "SIGTERM");
    await until(async () => (await closeRequests(app)) === 4, { what: "the exit request" });
    await sleep(300);
    assert.equal(await closeRequests(app), 4);
    assert.equal(app.windowCount(), 1);
    assert.equal(app.exitStatus, null);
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
