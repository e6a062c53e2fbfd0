// Editing forms in the real window, on the demonstration case: a node type
// with an icon from the picker, a node of it with an image from the visual
// editor, a link and an automatic layout; each saved and there again after
// a restart.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { searchIcons } from "../../frontend/icons/catalog.js";
import { autoLayout } from "../../frontend/layout/auto-layout.js";
import { Key } from "selenium-webdriver";
import { until, withApp, withAppAgain } from "./harness.js";
import { pngBytes } from "./user-files.js";
import {
  choose, click, dialogOpen, drawnCounts, labelsAtRest, near, pageSettled, readProjectRecord, savedRecord, typeInto,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));

const formState = (app) => app.script(`const form = document.getElementById("editor-form");
  return form && { error: form.querySelector(".form-error").textContent, label: form.elements.label?.value,
    caption: form.querySelector("[data-visual-caption]")?.textContent };`);

test("a node type with a searched icon, a node of it with an image, a link and a layout are saved and there after a restart", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });

    await click(app, '#entity-sidebar [data-action="manage-types"]');
    await click(app, '#editor-dialog [data-action="add-type"][data-kind="node"]');
    await typeInto(app, '#editor-form input[name="label"]', "Vehicle");
    await click(app, '#editor-form input[name="visual-kind"][value="icon"]');
    // Escape closes only the picker, without a pick, and the focus goes back to its button.
    const before = await formState(app);
    await click(app, "#editor-form [data-visual-icon]");
    await typeInto(app, ".icon-picker [data-picker-search]", Key.ESCAPE);
    await until(() => app.script('return document.querySelector(".icon-picker") === null'), { what: "the picker to close" });
    assert.equal(await app.script('return document.activeElement === document.querySelector("#editor-form [data-visual-icon]")'), true);
    assert.deepEqual(await formState(app), before);
    assert.equal(await dialogOpen(app, "editor-dialog"), true);
    await click(app, "#editor-form [data-visual-icon]");
    await typeInto(app, ".icon-picker [data-picker-search]", "car");
    const shown = await app.script(`const picker = document.querySelector(".icon-picker");
      return { count: picker.querySelector("[data-picker-count]").textContent,
        shown: [...picker.querySelectorAll(".icon-choice")].map((button) => button.dataset.icon) };`);
    assert.ok(shown.shown.includes("car") && shown.shown.every((name) => name.includes("car")), JSON.stringify(shown));
    assert.equal(shown.count, `${searchIcons("car").length} icons`);
    await click(app, '.icon-picker [data-icon="car"]');
    await until(() => app.script('return document.querySelector(".icon-picker") === null'), { what: "the picker to close" });
    assert.equal((await formState(app)).caption, "car");
    await click(app, '#editor-dialog button[type="submit"]');
    const withType = await savedRecord(app, (record) => record.graph.nodeTypes.some((type) => type.label === "Vehicle"), "the new type saved");
    const vehicle = withType.graph.nodeTypes.find((type) => type.label === "Vehicle");
    assert.deepEqual({ ...vehicle, id: "x" }, { id: "x", label: "Vehicle", color: "#7dc3ba", shape: "circle", visual: { kind: "icon", name: "car" }, size: 15 });
    assert.equal(await dialogOpen(app, "editor-dialog"), false);

    // A blank name is refused in the form, which keeps what was typed.
    await click(app, "#add-node-tool");
    await choose(app, '#editor-form select[name="typeId"]', vehicle.id);
    await typeInto(app, '#editor-form input[name="label"]', "   ");
    await click(app, '#editor-dialog button[type="submit"]');
    assert.deepEqual(await formState(app), { error: "Give this node a name.", label: "   ", caption: "car" });
    assert.equal(await dialogOpen(app, "editor-dialog"), true);
    assert.equal(readProjectRecord(app, "current.json").revision, withType.revision);

    await typeInto(app, '#editor-form input[name="label"]', "Blue van", { clear: true });
    await click(app, '#editor-form input[name="visual-kind"][value="image"]');
    // A file that is not an image: the visual editor says so and keeps none.
    const text = join(app.folder, "van.txt");
    writeFileSync(text, "not a picture");
    await typeInto(app, "#editor-form [data-visual-image]", text);
    await until(async () => (await app.script('return document.querySelector("#editor-form [data-visual-error]").textContent'))
      === "Choose an image file, such as PNG, JPEG, WebP, GIF, or SVG.", { what: "the image refusal" });
    assert.equal((await formState(app)).caption, "No image selected");
    const png = join(app.folder, "van.png");
    writeFileSync(png, pngBytes(3, 2));
    await typeInto(app, "#editor-form [data-visual-image]", png);
    await until(async () => (await formState(app)).caption === "3 × 2", { what: "the resized image" });
    await click(app, '#editor-dialog button[type="submit"]');
    const withNode = await savedRecord(app, (record) => record.graph.nodes.some((node) => node.label === "Blue van"), "the new node saved");
    const van = withNode.graph.nodes.find((node) => node.label === "Blue van");
    assert.equal(van.typeId, vehicle.id);
    assert.deepEqual(Object.keys(van.appearance), ["visual"]);
    assert.deepEqual({ ...van.appearance.visual, dataUrl: van.appearance.visual.dataUrl.slice(0, 22) },
      { kind: "image", dataUrl: "data:image/png;base64,", width: 3, height: 2 });
    assert.equal(withNode.revision, withType.revision + 1);

    // The new node is selected; its detail dialog is not in the way of a link.
    assert.equal(await dialogOpen(app, "detail-dialog"), true);
    await click(app, '#detail-dialog [data-action="close-detail"]');
    await until(async () => !(await dialogOpen(app, "detail-dialog")), { what: "the detail dialog to close" });
    await click(app, '.canvas-tools [data-action="add-edge"]');
    await until(() => app.script('return document.getElementById("editor-form") !== null'), { what: "the link form" });
    const target = demo.nodes[0];
    await choose(app, '#editor-form select[name="sourceId"]', van.id);
    await choose(app, '#editor-form select[name="typeId"]', demo.edgeTypes[0].id);
    await choose(app, '#editor-form select[name="targetId"]', target.id);
    await typeInto(app, '#editor-form input[name="status"]', "seen nearby");
    await click(app, '#editor-dialog button[type="submit"]');
    const withLink = await savedRecord(app, (record) => record.graph.edges.some((edge) => edge.sourceId === van.id), "the new link saved");
    const link = withLink.graph.edges.find((edge) => edge.sourceId === van.id);
    assert.deepEqual({ ...link, id: "x" }, {
      id: "x", sourceId: van.id, targetId: target.id, typeId: demo.edgeTypes[0].id, status: "seen nearby", notes: "", attachmentIds: [],
    });
    await until(async () => (await drawnCounts(app)).edges === demo.edges.length + 1, { what: "the link drawn" });
    // The saved link opens in the detail dialog; Cancel leaves it unsaved.
    assert.equal(await app.script('return document.querySelector("#detail-dialog h2")?.textContent'), `Edit ${demo.edgeTypes[0].label}`);
    await click(app, '#detail-dialog .dialog-actions [data-action="close-detail"]');
    assert.equal(await dialogOpen(app, "detail-dialog"), false);

    // Hierarchy with crossing reduction: the saved places are the layout's own.
    await click(app, "#auto-layout-button");
    assert.equal(await app.script('return document.querySelector("#editor-dialog .dialog-kicker").textContent'), "2D / LAYOUT");
    await choose(app, '#editor-form select[name="algorithm"]', "hierarchy");
    assert.match(await app.script('return document.querySelector("[data-layout-description]").textContent'), /^Directed links flow from left to right\./);
    assert.equal(await app.script('return document.querySelector("#editor-form [name=reduce-crossings]").checked'), true);
    await click(app, '#editor-dialog button[type="submit"]');
    const laidOut = await savedRecord(app, (record) => record.revision > withLink.revision, "the laid-out graph saved");
    const expected = autoLayout(laidOut.graph, { algorithm: "hierarchy", spacing: "normal", reduceCrossings: true });
    assert.equal(laidOut.graph.layout.positions2d.length, expected.length);
    laidOut.graph.layout.positions2d.forEach((point, at) => assert.ok(near(point, expected[at]), `${point.id} ${JSON.stringify([point, expected[at]])}`));

    // In 3D only the force arrangement is offered, and its spacing is the 3D view's.
    await click(app, '.view-switch [data-action="view-3d"]');
    // A busy 3D view may drop a click: the scene comes to rest first.
    await labelsAtRest(app);
    const layoutForm = `const form = document.getElementById("editor-form");
      return { kicker: document.querySelector("#editor-dialog .dialog-kicker").textContent,
        algorithms: [...form.elements.algorithm.options].map((option) => option.value), spacing: form.elements.spacing.value,
        untangle: form.elements["reduce-crossings"] !== undefined, note: form.querySelector(".field-help:last-of-type").textContent };`;
    await click(app, "#auto-layout-button");
    assert.deepEqual(await app.script(layoutForm), {
      kicker: "3D / LAYOUT", algorithms: ["force"], spacing: "normal", untangle: false,
      note: "Circle, Hierarchy, and crossing reduction are available in 2D.",
    });
    await choose(app, '#editor-form select[name="spacing"]', "spacious");
    await click(app, '#editor-dialog button[type="submit"]');
    await until(async () => !(await dialogOpen(app, "editor-dialog")), { what: "the dialog to close" });
    await labelsAtRest(app);
    await click(app, "#auto-layout-button");
    await until(() => dialogOpen(app, "editor-dialog"), { what: "the layout dialog again" });
    assert.equal((await app.script(layoutForm)).spacing, "spacious");
    await click(app, '#editor-dialog .dialog-actions [data-action="close-dialog"]');
    await click(app, '.view-switch [data-action="view-2d"]');
    const flat = await savedRecord(app, (record) => record.graph.layout.mode === "2d" && record.revision > laidOut.revision, "the 2D view saved");
    laidOut.graph.layout.positions2d.forEach((point, at) => assert.ok(near(point, flat.graph.layout.positions2d[at]), point.id));

    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    await withAppAgain(app, `${t.name} again`, {}, async (again) => {
      await pageSettled(again);
      await until(async () => (await drawnCounts(again)).nodes === demo.nodes.length + 1, { what: "the saved graph again" });
      assert.deepEqual(await drawnCounts(again), { nodes: demo.nodes.length + 1, edges: demo.edges.length + 1 });
      const reopened = readProjectRecord(again, "current.json");
      assert.equal(reopened.revision, flat.revision);
      assert.deepEqual(reopened.graph.nodeTypes.at(-1), vehicle);
      assert.deepEqual(reopened.graph.nodes.find((node) => node.id === van.id).appearance, van.appearance);
    });
  });
});
