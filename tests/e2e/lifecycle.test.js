// Start-up and the page's way out.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { keepFigure, until, withApp } from "./harness.js";

test("the page's destroy ends the process with status 0 and frees the library", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const startedAt = Number(app.readRecord("started-at"));
    const readyAt = Number(await app.script('return document.getElementById("app").dataset.readyAt'));
    const startup = readyAt - startedAt;
    keepFigure("startup-ms.txt", String(startup));
    t.diagnostic(`start-up: ${startup} ms from process start to the page's first answered listen`);

    assert.equal(spawnSync("flock", ["-n", app.libraryLock, "true"]).status, 1, "library.lock is held");
    // Destroyed after this script has answered, so the session sees its result.
    await app.script("setTimeout(() => window.pelorinShell.destroyWindow(), 50); return null;");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.equal(spawnSync("flock", ["-n", app.libraryLock, "true"]).status, 0, "library.lock is free");
  });
});
