// One library, one instance: a second start on the same data folder ends
// without a window while the first keeps running.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { program, withApp } from "./harness.js";

function runToEnd(env) {
  return new Promise((done, fail) => {
    const child = spawn(program, [], { env, stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      fail(new Error("the second instance did not end"));
    }, 30000);
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      done({ code, signal, stderr });
    });
  });
}

test("a second instance on the same data folder exits non-zero without a window", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const second = await runToEnd(app.env);
    assert.notEqual(second.code, 0);
    assert.equal(second.signal, null);
    assert.match(second.stderr, /This project library is already open in another Pelorin Graph instance\.\n$/);
    assert.equal(app.windowCount(), 1);
    assert.equal(await app.script('return document.getElementById("app").dataset.ready'), "true");
    assert.equal(app.exitStatus, null);
  });
});
