// The main window fitted to its screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withApp } from "./harness.js";

const screens = [
  { screen: "1920x1080", inner: [1440, 900], position: [240, 90] },
  { screen: "1280x800", inner: [1152, 720], position: [64, 40] },
];

for (const { screen, inner, position } of screens) {
  test(`on a ${screen} screen the window is fitted and centred`, async (t) => {
    await withApp(t, { screen }, async (app) => {
      assert.deepEqual(await app.script("return [window.innerWidth, window.innerHeight]"), inner);
      const [geometry] = app.windowHelper("geometry");
      assert.deepEqual(geometry.split(" ").map(Number), [...position, ...inner, 900, 640]);
    });
  });
}
