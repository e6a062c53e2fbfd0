// The reveal timeline in the real window: its bar and the forms' reveal
// fields stay in the page out of sight, a node's reveal position survives a
// save of its form, and a link the timeline hides takes no clicks.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { runCommands, until, withApp } from "./harness.js";
import {
  click, clickAt, dialogOpen, drawingAtRest, nodeOnScreen, pageSettled, pointOnLink, savedRecord, selectInSidebar, selectedItems, typeInto,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const REVEALED = "fire";
const TITLE = "Seeded timeline";

// The demonstration case with one node revealed a third of the way in.
function seedProject(app) {
  const graph = structuredClone(demo);
  Object.assign(graph.graph, { id: "graph-seeded-timeline", title: TITLE });
  graph.nodes.find((node) => node.id === REVEALED).revealAt = 33.3;
  const references = Object.fromEntries(graph.attachments.map((attachment) => [attachment.id, `builtin:${attachment.path}`]));
  const output = runCommands(app.libraryRoot, [`1 save_project ${JSON.stringify({ graph, references })}`]);
  assert.ok(output.some((line) => line.startsWith("ok 1")), output.join("\n"));
}

// Whether each element the selector finds is in the page, and whether any
// of them is displayed.
const presence = (app, selector) =>
  app.script(`const found = [...document.querySelectorAll(arguments[0])];
    return { present: found.length > 0, displayed: found.some((element) => element.getClientRects().length > 0) };`, selector);

test("the timeline stays out of sight, a reveal position survives a form's save, and a hidden link takes no clicks", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedProject }, async (app) => {
    await pageSettled(app);
    await until(async () => (await app.script('return document.getElementById("graph-title-button").textContent')).startsWith(TITLE), {
      what: "the seeded project",
    });
    for (const selector of ["#reveal-timeline", "#timeline-scrub", "#timeline-duration", '[data-action="timeline-toggle"]']) {
      assert.deepEqual(await presence(app, selector), { present: true, displayed: false }, selector);
    }

    // The node's form carries its reveal position, unseen, and saves it.
    await selectInSidebar(app, REVEALED);
    await click(app, '#graph-preview [data-action="open-details"]');
    await until(() => dialogOpen(app, "detail-dialog"), { what: "the node's detail dialog" });
    assert.deepEqual(await presence(app, "#detail-dialog [data-reveal-field]"), { present: true, displayed: false });
    assert.equal(await app.script('return document.querySelector("#detail-dialog input[name=\\"revealAt\\"]").value'), "33.3");
    await typeInto(app, '#detail-dialog input[name="label"]', "Fire, seen", { clear: true });
    await click(app, '#detail-dialog button[type="submit"]');
    const saved = await savedRecord(app, (record) => record.graph.nodes.some((node) => node.label === "Fire, seen"), "the form saved");
    assert.equal(saved.graph.nodes.find((node) => node.id === REVEALED).revealAt, 33.3);
    if (await dialogOpen(app, "detail-dialog")) await click(app, '#detail-dialog [data-action="close-detail"]');

    // The timeline demonstration at its beginning: its controls are out of
    // sight, so its start button is pressed by script.
    await click(app, '[data-action="new-graph"]');
    await until(() => app.script('return document.querySelector(\'[data-action="create-timeline-demo"]\') !== null'), { what: "the start dialog" });
    await app.script('document.querySelector(\'[data-action="create-timeline-demo"]\').click();');
    await until(() => app.script('return document.getElementById("app").classList.contains("timeline-active")'), { what: "the timeline" });
    await drawingAtRest(app);
    const hiddenPoint = await pointOnLink(app, true);
    assert.ok(hiddenPoint, "a hidden link with a free stretch of line");
    await clickAt(app, hiddenPoint);
    assert.deepEqual(await selectedItems(app), [], "the hidden link takes no click");
    // The same pointer selects the one node shown at the beginning, aimed
    // at where it stands once nothing moves it.
    const shownNode = await app.script('return document.querySelector(\'#graph-viewport .graph-node:not([aria-hidden="true"])\').dataset.id');
    await drawingAtRest(app);
    await clickAt(app, await nodeOnScreen(app, shownNode));
    assert.deepEqual(await selectedItems(app), [shownNode]);
  });
});
