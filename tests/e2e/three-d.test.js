// The 3D view in the real window, on the demonstration case: the scene and
// its labels, selection by label, a node dragged and saved, the way back to
// 2D and again to 3D, a restart in 3D, twenty switches, and the fallbacks
// where WebGL 2 is missing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { screenshotPixels, until, withApp, withAppAgain } from "./harness.js";
import { click, drawnCounts, labelsAtRest, pageSettled, readProjectRecord, savedRecord, toast } from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const NODES = demo.nodes.length;
const VIEW_2D = '.view-switch [data-action="view-2d"]';
const VIEW_3D = '.view-switch [data-action="view-3d"]';
const START_FAILED = "3D could not start on this device. The 2D view is still available.";
const RENDER_FAILED = "3D could not render this graph. Switched back to 2D.";
// Mesa's older software rasteriser: WebKit offers WebGL 1 only with it.
const WITHOUT_WEBGL2 = { GALLIUM_DRIVER: "softpipe" };

// What the page shows of the 3D view.
const scene = (app) =>
  app.script(`const host = document.getElementById("graph-3d");
    const canvas = host.querySelector("canvas");
    const context = canvas?.getContext("webgl2");
    const labels = [...document.querySelectorAll(".graph-3d-label")];
    return {
      hostHidden: host.hidden,
      svgHidden: document.getElementById("graph-svg").hasAttribute("hidden"),
      canvases: document.querySelectorAll("canvas").length,
      canvasesInHost: host.querySelectorAll("canvas").length,
      webgl2: Boolean(context) && !context.isContextLost(),
      labels: labels.length,
      labelsInOverlay: document.querySelectorAll("#graph-3d-labels > .graph-3d-label").length,
      shown: labels.filter((label) => !label.hidden).length,
      pressed3D: document.querySelector('${VIEW_3D}').getAttribute("aria-pressed"),
    };`);

async function showsThreeD(app) {
  await until(async () => {
    const shown = await scene(app);
    if (shown.labels === NODES && shown.shown > 0 && shown.canvasesInHost === 1) return true;
    throw new Error(JSON.stringify(shown));
  }, { timeout: 30000, what: "the 3D scene with its labels" });
  const shown = await scene(app);
  assert.equal(shown.webgl2, true, "a WebGL 2 context draws the scene");
  assert.deepEqual([shown.hostHidden, shown.svgHidden, shown.canvases, shown.labelsInOverlay, shown.pressed3D], [false, true, 1, NODES, "true"]);
}

// The scene is drawn: the canvas paints the 3D background over most of the
// host, and nodes and links over a clear share of it (labels left out).
async function assertSceneDrawn(app, labels) {
  const host = await app.script(`const box = document.getElementById("graph-host").getBoundingClientRect();
    return [box.left, box.top, box.width, box.height].map(Math.round);`);
  const skip = labels.map(({ left, top, width, height }) => [left, top, width, height].map(Math.round));
  const pixels = await screenshotPixels(
    app,
    host,
    `(r, g, b) => { const off = Math.abs(r - 243) + Math.abs(g - 249) + Math.abs(b - 252);
       return off <= 6 ? "background" : off > 40 ? "drawn" : null; }`,
    skip,
  );
  assert.ok(pixels.shares?.background > 0.6, JSON.stringify(pixels));
  assert.ok(pixels.shares?.drawn > 0.003, JSON.stringify(pixels));
}

const positions3d = (record) => new Map(record.graph.layout.positions3d.map(({ id, x, y, z }) => [id, { x, y, z }]));

const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);

// The saved record once its revision is past `after` and it says `mode`.
const savedAfter = (app, after, mode) =>
  savedRecord(app, (record) => record.revision > after && record.graph.layout?.mode === mode, `a revision after ${after} in ${mode}`);

// How much farther apart the labels shown in both readings stand in the
// second: their mean distance from their middle, second over first.
function spreadRatio(first, second) {
  const ids = new Set(second.map((label) => label.id));
  const common = first.filter((label) => ids.has(label.id)).map((label) => label.id);
  assert.ok(common.length >= 2, "two labels shown in both readings");
  const spread = (labels) => {
    const points = common.map((id) => labels.find((label) => label.id === id)).map((label) => [label.left + label.width / 2, label.top + label.height]);
    const middle = [0, 1].map((axis) => points.reduce((sum, point) => sum + point[axis], 0) / points.length);
    return points.reduce((sum, point) => sum + Math.hypot(point[0] - middle[0], point[1] - middle[1]), 0) / points.length;
  };
  return spread(second) / spread(first);
}

// A node whose point, 20 pixels below its label, shows the scene itself.
const dragTarget = (app, labels) =>
  app.script(`for (const label of arguments[0]) {
      if (label.selected) continue;
      const x = Math.round(label.left + label.width / 2);
      const y = Math.round(label.top + label.height + 20);
      if (document.elementFromPoint(x, y)?.tagName === "CANVAS") return { id: label.id, x, y };
    }
    return null;`, labels);

async function dragFrom(app, { x, y }, dx, dy) {
  let actions = app.driver.actions({ async: true }).move({ x, y }).press();
  for (let step = 1; step <= 6; step += 1) actions = actions.move({ x: x + Math.round((dx * step) / 6), y: y + Math.round((dy * step) / 6) });
  await actions.release().perform();
}

test("the demonstration case in 3D: labels select, a dragged node is saved alone, zoom, fit and resize, positions survive 2D and a restart, twenty switches", async (t) => {
  await withApp(t, { screen: "1280x800" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === NODES, { what: "the demonstration graph" });

    await click(app, VIEW_3D);
    await showsThreeD(app);
    assert.equal((await toast(app)).visible, false, "no notice");
    const switched = await savedAfter(app, 1, "3d");
    assert.equal(switched.graph.layout.positions3d.length, NODES);

    let labels = await labelsAtRest(app);
    await assertSceneDrawn(app, labels);
    await app.screenshot("3d");

    // A label is the node's button.
    const chosen = labels[Math.floor(labels.length / 2)];
    await click(app, `.graph-3d-label[data-id="${chosen.id}"]`);
    assert.deepEqual(
      await app.script(`return [[...document.querySelectorAll(".graph-3d-label.selected")].map((label) => label.dataset.id),
        document.querySelector("#entity-list .entity-row.active")?.dataset.selectNode]`),
      [[chosen.id], chosen.id],
    );

    // Dragging a node from its point moves that node alone in the next revision.
    labels = await labelsAtRest(app);
    const target = await dragTarget(app, labels);
    assert.ok(target, `a node with a free point among ${JSON.stringify(labels)}`);
    const before = readProjectRecord(app, "current.json");
    await dragFrom(app, target, 70, 45);
    const dragged = await savedAfter(app, before.revision, "3d");
    const [was, now] = [positions3d(before), positions3d(dragged)];
    const moved = [...now].filter(([id, position]) => distance(position, was.get(id)) > 0.5).map(([id]) => id);
    assert.deepEqual(moved, [target.id]);
    assert.equal(now.size, NODES);
    await app.screenshot("3d-dragged");

    // Back to 2D and again to 3D: every node starts where it was, pinned,
    // so the next save finds them all still there.
    await click(app, VIEW_2D);
    await until(async () => (await scene(app)).canvases === 0 && (await drawnCounts(app)).nodes === NODES, { what: "the 2D drawing" });
    assert.deepEqual(await scene(app).then(({ labels: count, hostHidden, svgHidden }) => [count, hostHidden, svgHidden]), [0, true, false]);
    await click(app, VIEW_3D);
    await showsThreeD(app);
    const again = await savedAfter(app, dragged.revision, "3d");
    for (const [id, position] of positions3d(again)) assert.ok(distance(position, now.get(id)) < 1e-6, id);

    // Zooming moves the camera toward the graph and back; the fit brings
    // the whole graph into view again.
    const fitted = await labelsAtRest(app);
    await click(app, '[data-action="zoom-in"]');
    const zoomedIn = spreadRatio(fitted, await labelsAtRest(app));
    assert.ok(zoomedIn > 1.1, `zoomed in by ${zoomedIn}`);
    await click(app, '[data-action="zoom-out"]');
    const zoomedOut = spreadRatio(fitted, await labelsAtRest(app));
    assert.ok(Math.abs(zoomedOut - 1) < 0.03, `back by ${zoomedOut}`);
    await click(app, '[data-action="zoom-in"]');
    await click(app, '[data-action="zoom-in"]');
    await labelsAtRest(app);
    await click(app, '[data-action="fit"]');
    const refitted = spreadRatio(fitted, await labelsAtRest(app));
    assert.ok(Math.abs(refitted - 1) < 0.03, `fitted again by ${refitted}`);

    // A wider host gives the scene its new size.
    const narrow = await app.script('return document.querySelector("#graph-3d canvas").clientWidth');
    await click(app, ".sidebar-toggle");
    await until(
      () => app.script(`const host = document.getElementById("graph-3d");
        const canvas = host.querySelector("canvas");
        return canvas.clientWidth === host.clientWidth && canvas.clientHeight === host.clientHeight && canvas.clientWidth > arguments[0];`, narrow),
      { what: "the scene resized with its host" },
    );

    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    const closed = readProjectRecord(app, "current.json");

    await withAppAgain(app, `${t.name} restart`, {}, async (restarted) => {
      await pageSettled(restarted);
      await showsThreeD(restarted);
      assert.equal(readProjectRecord(restarted, "current.json").revision, closed.revision, "opening writes nothing");

      for (let switches = 0; switches < 20; switches += 1) {
        const button = switches % 2 === 0 ? VIEW_2D : VIEW_3D;
        await click(restarted, button);
        await until(() => restarted.script("return document.querySelector(arguments[0]).getAttribute('aria-pressed') === 'true'", button),
          { what: `switch ${switches + 1}` });
      }
      await showsThreeD(restarted);
      await assertSceneDrawn(restarted, await labelsAtRest(restarted));
    });
  });
});

test("without WebGL 2 a stored 3D view falls back to 2D, and choosing 3D stays in 2D and writes nothing", async (t) => {
  await withApp(t, { screen: "1280x800" }, async (app) => {
    await pageSettled(app);
    await click(app, VIEW_3D);
    await showsThreeD(app);
    await savedAfter(app, 1, "3d");
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });

    await withAppAgain(app, `${t.name} softpipe`, { env: WITHOUT_WEBGL2 }, async (fallback) => {
      await pageSettled(fallback);
      await until(async () => (await toast(fallback)).text === RENDER_FAILED, { what: "the render failure notice" });
      assert.equal((await toast(fallback)).error, true);
      await until(async () => (await drawnCounts(fallback)).nodes === NODES, { what: "the 2D drawing" });
      // Going back to 2D is a change of mode, saved like any other.
      const settled = await savedAfter(fallback, 2, "2d");
      await until(
        () => fallback.script('return document.getElementById("local-save-status").dataset.state === "saved"'),
        { what: "the fallback's save" },
      );

      await click(fallback, VIEW_3D);
      await until(async () => (await toast(fallback)).text === START_FAILED, { what: "the start failure notice" });
      const shown = await scene(fallback);
      assert.deepEqual(
        [shown.hostHidden, shown.svgHidden, shown.canvases, shown.labels, shown.pressed3D],
        [true, false, 0, 0, "false"],
      );
      assert.equal((await drawnCounts(fallback)).nodes, NODES);
      assert.deepEqual(
        await fallback.script(`return [document.getElementById("local-save-status").dataset.state,
          document.getElementById("dirty-dot").hidden]`),
        ["saved", true],
        "no change to save",
      );
      assert.equal(readProjectRecord(fallback, "current.json").revision, settled.revision);
    });
  });
});
