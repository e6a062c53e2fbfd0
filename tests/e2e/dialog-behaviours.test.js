// The form dialogs' move and resize behaviour, the keyboard reordering of
// lists and the plan editor's refusals, with real pointer, key and window
// events.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { until, withApp } from "./harness.js";
import { click, pageSettled } from "./editor-page.js";
import { inPage } from "./page-probe.js";
import { validGraph } from "../js/graph-fixture.js";

const dialogBox = (app) =>
  app.script(`const dialog = document.getElementById("probe-dialog");
    const box = dialog.getBoundingClientRect();
    return { left: box.left, top: box.top, right: innerWidth - box.right, width: box.width, open: dialog.open,
      classes: [...dialog.classList].sort(), resizeButton: dialog.querySelector(".dialog-resize") !== null,
      inline: dialog.getAttribute("style") ?? "" };`);

// Opens a form dialog of the given id and markup, made movable.
async function openMovableDialog(app, id, html) {
  const answer = await inPage(
    app,
    `async ({ makeDialogMovable }, id, html) => {
      const dialog = document.createElement("dialog");
      dialog.id = id;
      dialog.className = "editor-dialog";
      dialog.innerHTML = html;
      document.body.append(dialog);
      dialog.showModal();
      makeDialogMovable(dialog, true);
      return null;
    }`,
    id,
    html,
  );
  assert.equal(answer.error, undefined);
}

async function checkMovableDialog(app) {
  await openMovableDialog(app, "probe-dialog", '<div class="dialog-head"><h2>Move me</h2><button type="button">×</button></div><p>Body</p>');
  const { x, y, width } = await app.script(`const title = document.querySelector("#probe-dialog h2").getBoundingClientRect();
    return { x: Math.round(title.left + 10), y: Math.round(title.top + title.height / 2), width: innerWidth };`);
  // Dragged by its head far to the right: it stops 8 px inside.
  await app.driver.actions({ async: true }).move({ x, y }).press().move({ x: x + 200, y }).move({ x: width - 2, y }).release().perform();
  let box = await dialogBox(app);
  assert.equal(Math.round(box.right), 8);
  assert.ok(box.classes.includes("dialog-positioned"), box.classes.join(" "));

  // The window shrinks: the dialog comes back inside.
  const rect = await app.driver.manage().window().getRect();
  await app.driver.manage().window().setRect({ width: rect.width - 300, height: rect.height });
  await until(async () => Math.round((await dialogBox(app)).right) === 8 && (await app.script("return innerWidth")) < width, {
    what: "the dialog back inside the smaller window",
  });

  // The resize button takes arrow keys: 10 px, or 40 px with Shift.
  const before = (await dialogBox(app)).width;
  await app.script('document.querySelector("#probe-dialog .dialog-resize").focus(); return null;');
  await app.driver.actions({ async: true }).sendKeys(Key.ARROW_LEFT).perform();
  assert.equal((await dialogBox(app)).width, before - 10);
  await app.driver.actions({ async: true }).keyDown(Key.SHIFT).sendKeys(Key.ARROW_LEFT).keyUp(Key.SHIFT).perform();
  assert.equal((await dialogBox(app)).width, before - 50);

  // Closing removes the behaviour whole.
  await app.script('document.getElementById("probe-dialog").close(); return null;');
  box = await dialogBox(app);
  assert.deepEqual([box.open, box.classes, box.resizeButton, box.inline], [false, ["editor-dialog"], false, ""]);
}

// A form dialog whose one body is far longer than the dialog: the body
// scrolls, and the resize button stays in the dialog's corner, where a
// pointer drag resizes it by the pointer's travel.
async function checkLongDialogResize(app) {
  await openMovableDialog(app, "long-dialog",
    '<div class="dialog-body"><div class="dialog-head"><h2>Long</h2></div><p style="height: 3000px">Body</p></div>');
  await app.script('const body = document.querySelector("#long-dialog .dialog-body"); body.scrollTop = body.scrollHeight; return null;');
  const state = () =>
    app.script(`const dialog = document.getElementById("long-dialog");
      const box = dialog.getBoundingClientRect();
      const button = dialog.querySelector(".dialog-resize").getBoundingClientRect();
      const body = dialog.querySelector(".dialog-body");
      return { width: box.width, fromRight: box.right - button.right, fromBottom: box.bottom - button.bottom,
        x: Math.round(button.left + button.width / 2), y: Math.round(button.top + button.height / 2),
        scrolled: body.scrollTop > 2000, resizeEnded: dialog.matches(".dialog-resized:not(.dialog-resizing)") };`);
  const before = await state();
  assert.ok(before.scrolled, "the body scrolled to its end");
  assert.ok(before.fromRight >= 0 && before.fromRight < 6 && before.fromBottom >= 0 && before.fromBottom < 6,
    `the resize button in the corner (${before.fromRight}, ${before.fromBottom})`);
  await app.driver.actions({ async: true }).move({ x: before.x, y: before.y }).press().move({ x: before.x + 60, y: before.y })
    .move({ x: before.x + 120, y: before.y }).release().perform();
  const after = await until(async () => {
    const resized = await state();
    return resized.resizeEnded ? resized : null;
  }, { what: "the resize to end" });
  assert.equal(after.width, before.width + 120);
  await app.script('document.getElementById("long-dialog").close(); return null;');
}

async function checkSortableKeys(app) {
  await inPage(
    app,
    `async ({ makeSortable }) => {
      const list = document.createElement("div");
      list.id = "probe-list";
      list.innerHTML = ["a", "b", "c"].map((name) =>
        '<div data-sort-row="' + name + '"><button type="button" data-sort-handle>' + name + '</button></div>').join("");
      document.body.append(list);
      window.probeMoves = [];
      makeSortable(list, (from, to) => {
        window.probeMoves.push([from, to]);
        const rows = [...list.children];
        const [row] = rows.splice(from, 1);
        rows.splice(to, 0, row);
        list.replaceChildren(...rows);
      });
      list.lastElementChild.querySelector("button").focus();
      return null;
    }`,
  );
  const state = () =>
    app.script(`return { moves: window.probeMoves, order: [...document.querySelectorAll("#probe-list [data-sort-row]")].map((row) => row.dataset.sortRow),
      focused: document.activeElement.textContent }`);
  await app.driver.actions({ async: true }).sendKeys(Key.ARROW_DOWN).perform();
  assert.deepEqual(await state(), { moves: [], order: ["a", "b", "c"], focused: "c" });
  await app.driver.actions({ async: true }).sendKeys(Key.ARROW_UP).perform();
  assert.deepEqual(await state(), { moves: [[2, 1]], order: ["a", "c", "b"], focused: "c" });
  await app.driver.actions({ async: true }).sendKeys(Key.ARROW_UP).sendKeys(Key.ARROW_UP).perform();
  assert.deepEqual(await state(), { moves: [[2, 1], [1, 0]], order: ["c", "a", "b"], focused: "c" });
}

// A plan editor whose edits may no longer reach the graph refuses to open
// or close an item's files, as it refuses every other edit.
async function checkPlannerExpandRefused(app) {
  await inPage(
    app,
    `async ({ mountPlanningDialog, stepLabeler }, graph) => {
      const dialog = document.createElement("dialog");
      dialog.id = "probe-planner";
      dialog.className = "planning-dialog";
      document.body.append(dialog);
      window.probeCanEdit = true;
      mountPlanningDialog(dialog, { graph, label: stepLabeler(graph), symbol: () => "", onSave: () => {}, canEdit: () => window.probeCanEdit });
      return null;
    }`,
    validGraph(),
  );
  const files = () =>
    app.script(`const dialog = document.getElementById("probe-planner");
      return { expanded: dialog.querySelector('[data-planner="expand"]').getAttribute("aria-expanded"),
        rows: dialog.querySelectorAll(".planner-row-file").length };`);
  const expand = '#probe-planner [data-planner="expand"]';
  await click(app, expand);
  assert.deepEqual(await files(), { expanded: "true", rows: 2 });
  await app.script("window.probeCanEdit = false; return null;");
  await click(app, expand);
  assert.deepEqual(await files(), { expanded: "true", rows: 2 });
  await app.script('document.getElementById("probe-planner").close(); return null;');
}

test("dialog and list behaviours in the real window", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await t.test("a dialog moved to the far right stays 8 px inside, also after the window shrinks", () => checkMovableDialog(app));
    await t.test("a long dialog's body scrolls and its resize corner stays in reach", () => checkLongDialogResize(app));
    await t.test("arrow keys on a handle reorder the list, and not past its ends", () => checkSortableKeys(app));
    await t.test("the plan editor refuses Expand once its edits may no longer reach the graph", () => checkPlannerExpandRefused(app));
  });
});
