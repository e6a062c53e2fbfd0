// The editor page in the real window: the demonstration case on first start,
// a node dragged and saved, and a close that writes the last edit first.
import { test } from "node:test";
import assert from "node:assert/strict";
import { until, withApp } from "./harness.js";
import { drawnCounts, pageSettled, readProjectRecord } from "./editor-page.js";

// Where a node's centre is on the screen, and the 2D viewport.
const nodeOnScreen = (app, id) =>
  app.script(
    `const group = [...document.querySelectorAll("#graph-viewport .graph-node")].find((node) => node.dataset.id === arguments[0]);
     const halo = group.querySelector(".halo").getBoundingClientRect();
     const svg = document.getElementById("graph-svg").getBoundingClientRect();
     const [, x, y, k] = document.getElementById("graph-viewport").getAttribute("transform")
       .match(/translate\\(([-\\d.e]+)[ ,]+([-\\d.e]+)\\) scale\\(([-\\d.e]+)\\)/).map(Number);
     return { x: halo.left + halo.width / 2, y: halo.top + halo.height / 2, svg: { left: svg.left, top: svg.top }, viewport: { x, y, k } };`,
    id,
  );

// Drags a node by (dx, dy) pixels in small steps; answers the drop point in
// graph units.
async function dragNode(app, id, dx, dy) {
  const start = await nodeOnScreen(app, id);
  const from = { x: Math.round(start.x), y: Math.round(start.y) };
  const steps = 6;
  let actions = app.driver.actions({ async: true }).move({ x: from.x, y: from.y }).press();
  for (let step = 1; step <= steps; step += 1) {
    actions = actions.move({ x: from.x + Math.round((dx * step) / steps), y: from.y + Math.round((dy * step) / steps) });
  }
  await actions.release().perform();
  const { svg, viewport } = start;
  return { x: (from.x + dx - svg.left - viewport.x) / viewport.k, y: (from.y + dy - svg.top - viewport.y) / viewport.k };
}

const savedPosition = (record, id) => record?.graph.layout?.positions2d.find((position) => position.id === id);

function near(position, expected) {
  return position !== undefined && Math.abs(position.x - expected.x) <= 1 && Math.abs(position.y - expected.y) <= 1;
}

test("first start shows the demonstration case; a dragged node is saved where it was dropped", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === 24, { what: "the demonstration graph" });
    assert.deepEqual(await drawnCounts(app), { nodes: 24, edges: 33 });
    assert.equal(readProjectRecord(app, "current.json").revision, 1);
    assert.equal(await app.script('return document.getElementById("local-save-status").textContent'), "Saved locally");
    await app.screenshot("first-start");

    const id = await app.script('return document.querySelector("#graph-viewport .graph-node").dataset.id');
    const dropped = await dragNode(app, id, 90, 60);
    await until(() => near(savedPosition(readProjectRecord(app, "current.json"), id), dropped) || null, {
      timeout: 5000,
      what: "revision 2 with the dropped node",
    });
    assert.equal(readProjectRecord(app, "current.json").revision, 2);
    assert.equal(readProjectRecord(app, "previous.json").revision, 1);
    await app.screenshot("after-drag");

    // A close request right after an edit writes it before the window goes.
    const second = await dragNode(app, id, -70, 40);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    const last = readProjectRecord(app, "current.json");
    assert.equal(last.revision, 3);
    assert.ok(near(savedPosition(last, id), second), JSON.stringify(savedPosition(last, id)));
  });
});
