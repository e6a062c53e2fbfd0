// The editor page in the real window: the demonstration case on first start,
// a node dragged and saved, and a close that writes the last edit first.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { By, Key } from "selenium-webdriver";
import { until, withApp } from "./harness.js";
import {
  click, dragNode, dragStillNode, drawingAtRest, drawnCounts, near, nodeOnScreen, pageSettled, pointOnLink, readProjectRecord, savedPosition,
} from "./editor-page.js";

test("first start shows the demonstration case; a dragged node is saved where it was dropped", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === 24, { what: "the demonstration graph" });
    assert.deepEqual(await drawnCounts(app), { nodes: 24, edges: 33 });
    assert.equal(readProjectRecord(app, "current.json").revision, 1);
    assert.equal(await app.script('return document.getElementById("local-save-status").textContent'), "Saved locally");
    await app.screenshot("first-start");

    const id = await app.script('return document.querySelector("#graph-viewport .graph-node").dataset.id');
    const dropped = await dragStillNode(app, id, 90, 60);
    await until(() => near(savedPosition(readProjectRecord(app, "current.json"), id), dropped) || null, {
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

// Three wheel notches towards the user about a point of the drawing, sent in
// one script; answers the point and the viewport's transform right after.
const wheelThreeNotches = (app) =>
  app.script(`const svg = document.getElementById("graph-svg");
    const box = svg.getBoundingClientRect();
    const point = { clientX: box.left + box.width * 0.3, clientY: box.top + box.height * 0.6 };
    for (let notch = 0; notch < 3; notch += 1) {
      svg.dispatchEvent(new WheelEvent("wheel", { ...point, deltaY: -100, bubbles: true, cancelable: true }));
    }
    return { x: point.clientX, y: point.clientY, transform: document.getElementById("graph-viewport").getAttribute("transform") };`);

const viewportTransform = (app) => app.script('return document.getElementById("graph-viewport").getAttribute("transform")');

test("the wheel zooms the drawing at once and writes the viewport when it pauses; a drag straight after lands under the pointer", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === 24, { what: "the demonstration graph" });
    const id = await app.script('return document.querySelector("#graph-viewport .graph-node").dataset.id');
    // Nodes still settling would move under the wheel's measures.
    await drawingAtRest(app);
    const before = await nodeOnScreen(app, id);
    const written = await viewportTransform(app);

    const wheel = await wheelThreeNotches(app);
    assert.equal(wheel.transform, written, "the viewport is not written while the wheel turns");
    const zoomed = await nodeOnScreen(app, id);
    const factor = 1.1 ** 3;
    assert.ok(Math.abs(zoomed.scale / before.scale - factor) < 1e-3, JSON.stringify({ before, zoomed }));
    assert.ok(Math.abs(zoomed.x - (wheel.x + (before.x - wheel.x) * factor)) < 0.5, JSON.stringify({ wheel, before, zoomed }));
    assert.ok(Math.abs(zoomed.y - (wheel.y + (before.y - wheel.y) * factor)) < 0.5, JSON.stringify({ wheel, before, zoomed }));
    await app.screenshot("wheel-zoomed");

    await until(async () => (await viewportTransform(app)) !== written, { what: "the viewport written after the pause" });
    const [, , , k] = (await viewportTransform(app)).match(/translate\(([-\d.e]+) ([-\d.e]+)\) scale\(([-\d.e]+)\)/).map(Number);
    const [, , , k0] = written.match(/translate\(([-\d.e]+) ([-\d.e]+)\) scale\(([-\d.e]+)\)/).map(Number);
    assert.ok(Math.abs(k / k0 - factor) < 1e-9, `${k0} to ${k}`);
    assert.equal(await app.script('return document.getElementById("graph-svg").style.transform'), "");
    const settled = await nodeOnScreen(app, id);
    assert.ok(Math.abs(settled.x - zoomed.x) < 0.5 && Math.abs(settled.y - zoomed.y) < 0.5, JSON.stringify({ zoomed, settled }));

    const dropped = await dragNode(app, id, 80, -50, { wheelFirst: true });
    await until(() => near(savedPosition(readProjectRecord(app, "current.json"), id), dropped) || null, {
      what: "the dropped node saved where it was dropped",
    });
  });
});

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));

// The sidebar's reading of the search: label, notes and property values.
function demoNodesMatching(typeId, search) {
  return demo.nodes
    .filter((node) => typeId === "all" || node.typeId === typeId)
    .filter((node) => [node.label, node.notes, ...Object.values(node.properties)].join(" ").toLowerCase().includes(search))
    .map((node) => node.label);
}

const sidebar = (app) =>
  app.script(`const opacity = (selector) => [...document.querySelectorAll(selector)].map((item) => item.style.opacity);
    return {
      rows: [...document.querySelectorAll("#entity-list .entity-row b")].map((label) => label.textContent),
      empty: document.querySelector("#entity-list .entity-empty")?.textContent ?? null,
      activeFilter: document.querySelector("#type-filters .active")?.dataset.filter,
      activeLinkFilter: document.querySelector("#link-type-filters .active")?.dataset.linkFilter,
      nodeOpacities: [...new Set(opacity("#graph-viewport .graph-node"))].sort(),
      edgeOpacities: [...new Set(opacity("#graph-viewport .graph-edge"))].sort(),
    };`);

test("the sidebar filters and searches the nodes, the description opens in full, presentation mode hides editing", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === 24, { what: "the demonstration graph" });

    await click(app, '#type-filters [data-filter="person"]');
    let shown = await sidebar(app);
    assert.deepEqual(shown.rows, demoNodesMatching("person", ""));
    assert.equal(shown.activeFilter, "person");
    assert.deepEqual(shown.nodeOpacities, ["0.16", "1"]);

    await app.driver.findElement(By.css("#search")).sendKeys("  QUILLHAVEN ");
    shown = await sidebar(app);
    assert.deepEqual(shown.rows, demoNodesMatching("person", "quillhaven"));

    await click(app, '#type-filters [data-filter="all"]');
    shown = await sidebar(app);
    assert.deepEqual(shown.rows, demoNodesMatching("all", "quillhaven"));
    assert.ok(shown.rows.length > demoNodesMatching("person", "quillhaven").length);

    // A link type filter fades links, not the list.
    const linkType = demo.edgeTypes[0].id;
    await click(app, `#link-type-filters [data-link-filter="${linkType}"]`);
    const linked = await sidebar(app);
    assert.deepEqual(linked.rows, shown.rows);
    assert.equal(linked.activeLinkFilter, linkType);
    assert.ok(linked.edgeOpacities.includes("0.12"), JSON.stringify(linked.edgeOpacities));

    await app.driver.findElement(By.css("#search")).sendKeys("no such words anywhere");
    assert.equal((await sidebar(app)).empty, "No nodes match this view.");

    // Choosing a listed node selects it in the graph.
    await app.script('const search = document.getElementById("search"); search.value = ""; search.dispatchEvent(new Event("input")); return null;');
    const first = demo.nodes[0];
    await click(app, `#entity-list [data-select-node="${first.id}"]`);
    assert.deepEqual(
      await app.script(`return [document.querySelector("#entity-list .entity-row.active")?.dataset.selectNode,
        [...document.querySelectorAll("#graph-viewport .graph-node.selected")].map((node) => node.dataset.id)]`),
      [first.id, [first.id]],
    );

    // A click on a link's line selects it: its click target is never painted
    // but still takes the pointer. The line must have stopped moving first,
    // and the view too (the selection eases into view).
    await drawingAtRest(app);
    const onEdge = await pointOnLink(app);
    assert.ok(onEdge, "a link with a free stretch of line");
    await app.driver.actions({ async: true }).move({ x: onEdge.x, y: onEdge.y }).click().perform();
    assert.deepEqual(
      await app.script('return [...document.querySelectorAll("#graph-viewport .graph-edge.selected")].map((edge) => edge.dataset.id)'),
      [onEdge.id],
    );

    // Collapsed, the sidebar takes no focus; Ctrl+K brings it back to the search box.
    await click(app, ".sidebar-toggle");
    assert.deepEqual(
      await app.script(`const toggle = document.querySelector(".sidebar-toggle");
        return [toggle.getAttribute("aria-expanded"), toggle.getAttribute("aria-label"), document.getElementById("entity-sidebar").inert]`),
      ["false", "Expand node sidebar", true],
    );
    await app.driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    assert.deepEqual(
      await app.script(`const toggle = document.querySelector(".sidebar-toggle");
        return [toggle.getAttribute("aria-expanded"), toggle.title, document.activeElement.id]`),
      ["true", "Collapse node sidebar", "search"],
    );

    await click(app, "#graph-description-button");
    assert.deepEqual(
      await app.script(`return [document.getElementById("graph-description-dialog").open,
        document.getElementById("graph-description-title").textContent,
        document.getElementById("graph-description-full").textContent]`),
      [true, demo.graph.title, demo.graph.description],
    );
    await click(app, '#graph-description-dialog .dialog-actions [data-action="close-graph-description"]');
    assert.deepEqual(
      await app.script('return [document.getElementById("graph-description-dialog").open, document.activeElement.id]'),
      [false, "graph-description-button"],
    );

    // Presentation mode shows nothing that edits; the reveal timeline never shows.
    const displayed = await app.script(`const app = document.getElementById("app");
      const shown = () => [...document.querySelectorAll("#app [data-action], #app .topbar, #app .left-panel, #app .canvas-foot, #reveal-timeline")]
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => element.dataset.action ?? element.className);
      const editing = shown();
      app.classList.add("presenting");
      const presenting = shown();
      app.classList.remove("presenting");
      return { editing, presenting };`);
    assert.ok(displayed.editing.includes("new-graph"));
    assert.equal(displayed.editing.includes("timeline-toggle"), false);
    for (const hidden of ["new-graph", "save-graph", "add-node", "edit-graph", "auto-layout", "topbar", "left-panel"]) {
      assert.equal(displayed.presenting.includes(hidden), false, hidden);
    }
  });
});
