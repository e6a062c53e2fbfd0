// The presentation plan editor in the real window, on the demonstration
// case: points added from the library (the graph view, a node whose name
// holds markup, a file), moved by keys, continued automatically and removed,
// then saved into the project; Cancel writes nothing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { By, Key } from "selenium-webdriver";
import { navigationLabel } from "../../frontend/navigation/navigation-texts.js";
import { until, withApp } from "./harness.js";
import {
  addButton, click, CSS_ESCAPE, dialogOpen, drawnCounts, pageSettled, planner, readProjectRecord, savedRecord, typeInto,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const FILE_STEP = demo.navigation.steps[1];
const PIER = "Pier <b>north</b>";

// Turns the wheel over the library until the row the selector finds is
// drawn; the library draws only the rows in view.
async function scrollLibraryTo(app, selector) {
  const scroller = await app.driver.findElement(By.css("#planning-dialog [data-library-scroll]"));
  await until(async () => {
    if (await app.script("return document.querySelector(arguments[0]) !== null", selector)) return true;
    await app.driver.actions({ async: true }).scroll(0, 0, 0, 300, scroller).perform();
    return false;
  }, { what: `the library row ${selector}` });
}

test("the plan editor adds, moves, continues and removes points, and saves them; Cancel writes nothing", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    await click(app, "#add-node-tool");
    await typeInto(app, '#editor-form input[name="label"]', PIER);
    await click(app, '#editor-dialog button[type="submit"]');
    const withPier = await savedRecord(app, (record) => record.graph.nodes.some((node) => node.label === PIER), "the new node saved");
    const pier = withPier.graph.nodes.find((node) => node.label === PIER);
    await until(() => dialogOpen(app, "detail-dialog"), { what: "the detail dialog" });
    await click(app, '#detail-dialog [data-action="close-detail"]');

    await click(app, '[data-action="navigation-edit"]');
    let shown = await planner(app);
    assert.deepEqual([shown.open, shown.count, shown.status, shown.focused, shown.pressed],
      [true, "32 points", "Click Add beside an item to append it to the end of the plan.", "Add Full graph view", ["true"]]);
    assert.equal(await app.driver.findElement(By.css("#planning-dialog")).getAccessibleName(), "Presentation Planning",
      "the dialog is named by its visible title");

    await click(app, addButton("Full graph view"));
    const fileLabel = navigationLabel(demo, FILE_STEP);
    const expand = `#planning-dialog [data-planner="expand"][aria-label="${CSS_ESCAPE(`Attachments for ${navigationLabel(demo, { kind: "node", id: FILE_STEP.id })}`)}"]`;
    await scrollLibraryTo(app, expand);
    await click(app, expand);
    await click(app, addButton(fileLabel));
    await scrollLibraryTo(app, addButton(`Node · ${PIER}`));
    await click(app, addButton(`Node · ${PIER}`));
    shown = await planner(app);
    assert.equal(shown.count, "35 points");
    assert.equal(shown.status, `Point 35 added at the end: Node · ${PIER}.`);
    assert.deepEqual(shown.labels.slice(32), ["Full graph view", fileLabel, `Node · ${PIER}`]);
    assert.deepEqual(shown.symbols.slice(32, 34), ["#", "▧"], "a picture's point shows the picture symbol");
    assert.equal(shown.markup, false, "a label's markup stays text");
    await app.screenshot("planner");

    // The last point one place back by its handle's arrow key; at the end
    // of the strip Right changes nothing.
    const handle = (position) => app.driver.findElement(By.css(`#navigation-step-list [data-sort-row="${position - 1}"] [data-sort-handle]`));
    await (await handle(35)).sendKeys(Key.ARROW_LEFT);
    shown = await planner(app);
    assert.deepEqual([shown.status, shown.labels.slice(33), shown.focused],
      ["Point moved to position 34.", [`Node · ${PIER}`, fileLabel], `Reorder point 34: Node · ${PIER}`]);
    await (await handle(35)).sendKeys(Key.ARROW_RIGHT);
    assert.equal((await planner(app)).status, "Point moved to position 34.");

    await click(app, '#navigation-step-list [data-planner-auto="32"]');
    shown = await planner(app);
    assert.deepEqual([shown.labels[32], shown.status, shown.focused],
      ["Graph transition", "This overview will continue into the next point automatically.", "Continue automatically from point 33"]);

    await click(app, '#navigation-step-list [data-planner="remove"][data-index="0"]');
    shown = await planner(app);
    assert.deepEqual([shown.count, shown.status, shown.focused], ["34 points", "Point 1 removed. 34 remaining.", "Remove point 1"]);

    const before = readProjectRecord(app, "current.json").revision;
    await click(app, '#planning-dialog [data-planner="save"]');
    assert.deepEqual([(await planner(app)).open, (await planner(app)).pressed], [false, ["false"]]);
    const saved = await savedRecord(app, (record) => record.revision > before, "the plan saved");
    assert.deepEqual(saved.graph.navigation.steps, [
      ...demo.navigation.steps.slice(1),
      { kind: "graph", autoAdvance: true },
      { kind: "node", id: pier.id },
      FILE_STEP,
    ]);
    await until(() => app.script('return document.getElementById("local-save-status").dataset.state === "saved"'), { what: "the save to settle" });

    // Cancel drops every change: no revision, nothing unsaved.
    await click(app, '[data-action="navigation-edit"]');
    await click(app, addButton("Full graph view"));
    await click(app, '#planning-dialog [data-planner="remove"][data-index="0"]');
    await click(app, '#planning-dialog [data-planner="cancel"]');
    assert.deepEqual(
      await app.script(`return [document.getElementById("planning-dialog").open, document.getElementById("dirty-dot").hidden,
        document.getElementById("local-save-status").dataset.state]`),
      [false, true, "saved"],
    );
    assert.equal(readProjectRecord(app, "current.json").revision, saved.revision);
  });
});
