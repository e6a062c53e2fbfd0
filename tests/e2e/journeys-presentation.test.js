// Whole journeys of a presentation in the real window, each on a fresh data
// folder seeded with a small case (a picture, a PDF, a statement with its
// word-timed transcript, a film, a hostile title and note): a plan built in
// the planner, saved and played; the presentation exported through the
// dialog, then opened from disk offline in Chromium and in MiniBrowser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { By, Key } from "selenium-webdriver";
import { navigationLabel } from "../../frontend/navigation/navigation-texts.js";
import { assertNothingWritten, outputDir, until, withApp } from "./harness.js";
import {
  addButton, click, CSS_ESCAPE, drawingAtRest, drawnCounts, pageSettled, planner, presentationFooter, projectsFolder,
  readProjectRecord, savedRecord,
} from "./editor-page.js";
import { exportGraph, HOSTILE_NOTE, NAME, seedExportProject, TITLE } from "./export-fixture.js";
import { openInChromium, openInMiniBrowser, unpackPage } from "./offline-page.js";

const fixture = exportGraph();
const { navigation, ...planless } = fixture;
const PLAN = [{ kind: "node", id: "map" }, { kind: "graph", autoAdvance: true }, { kind: "node", id: "map", attachmentId: "att-map" }];
const label = (step) => navigationLabel(fixture, step);

const caseShown = async (app) => {
  await pageSettled(app);
  await until(async () => (await drawnCounts(app)).nodes === fixture.nodes.length, { what: "the seeded case" });
};

// Builds the plan in the open planner: the full graph view, the map's node
// and its file added, the overview moved one place on by its handle's key
// and marked to continue automatically.
async function buildPlan(app) {
  await click(app, addButton("Full graph view"));
  await click(app, addButton(label(PLAN[0])));
  await click(app, `#planning-dialog [data-planner="expand"][aria-label="${CSS_ESCAPE(`Attachments for ${label(PLAN[0])}`)}"]`);
  await click(app, addButton(label(PLAN[2])));
  await app.driver.findElement(By.css('#navigation-step-list [data-sort-row="0"] [data-sort-handle]')).sendKeys(Key.ARROW_RIGHT);
  assert.equal((await planner(app)).status, "Point moved to position 2.");
  await click(app, '#navigation-step-list [data-planner-auto="1"]');
  const shown = await planner(app);
  assert.deepEqual([shown.count, shown.labels], ["3 points", PLAN.map(label)]);
  assert.equal(shown.labels[1], "Graph transition");
}

// The footer's status lines from now on, in order.
const recordStatuses = (app) =>
  app.script(`window.navigationStatuses = [];
    const status = document.getElementById("navigation-status");
    new MutationObserver(() => window.navigationStatuses.push(status.textContent))
      .observe(status, { subtree: true, childList: true, characterData: true });`);

test("journey: a plan built in the planner is dropped by Cancel, saved by Save changes, played through its transition and reopened", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: (app) => seedExportProject(app, planless) }, async (app) => {
    await caseShown(app);
    await click(app, '[data-action="navigation-edit"]');
    assert.equal((await planner(app)).count, "0 points");
    await assertNothingWritten(projectsFolder(app), async () => {
      await buildPlan(app);
      await click(app, '#planning-dialog [data-planner="cancel"]');
      assert.equal((await planner(app)).open, false);
    });

    const before = readProjectRecord(app, "current.json");
    await click(app, '[data-action="navigation-edit"]');
    await buildPlan(app);
    await click(app, '#planning-dialog [data-planner="save"]');
    const saved = await savedRecord(app, (record) => record.revision > before.revision, "the plan saved");
    assert.deepEqual(saved.graph.navigation, { steps: PLAN });
    // Play once the planner has gone and the view is back at its overview.
    await until(async () => !(await planner(app)).open, { what: "the planner closed" });
    await drawingAtRest(app);

    await recordStatuses(app);
    await click(app, '[data-action="presentation"]');
    await until(async () => (await presentationFooter(app)).status === `1 of 3 · ${label(PLAN[0])}`, { what: "the first point" });
    await click(app, '#navigation-controls [data-action="navigation-next"]');
    const last = `3 of 3 · ${label(PLAN[2])}`;
    await until(async () => (await presentationFooter(app)).status === last, { what: "the last point" });
    // One Next passes over the transition: it is never the current point.
    const points = (await app.script("return window.navigationStatuses")).filter((status) => / of 3 · /.test(status));
    assert.deepEqual([...new Set(points)], [`1 of 3 · ${label(PLAN[0])}`, last]);
    const viewer = await until(() => app.script(`const dialog = document.getElementById("preview-dialog");
      return dialog.open && document.querySelector("#preview-content .viewer-head h2")?.textContent;`), { what: "the file in the viewer" });
    assert.equal(viewer, "Shore map.jpg");
    await app.screenshot("presenting");

    await click(app, '#preview-content [data-action="viewer-return-graph"]');
    await click(app, '[data-action="presentation-exit"]');
    await click(app, '[data-action="navigation-edit"]');
    assert.deepEqual((await planner(app)).labels, PLAN.map(label));
    await app.screenshot("end");
  });
});

// What the browser may ask for besides the page's own files: data and blob
// URLs and its own built-in pages.
const BROWSER_SCHEMES = ["data:", "blob:", "chrome:", "chrome-extension:"];

function zipEntries(zip) {
  const listed = spawnSync("unzip", ["-Z1", zip], { encoding: "utf8" });
  assert.equal(listed.status, 0, listed.stderr);
  return listed.stdout.split("\n").filter(Boolean);
}

test("journey: a presentation exported through the dialog opens from disk offline at its first point, plays its statement and draws in MiniBrowser", async (t) => {
  // The ZIP goes to a folder of the test's own, which outlives the program.
  const work = mkdtempSync(join(tmpdir(), "pelorin-journey-"));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const zip = join(work, `${NAME}.zip`);
  await withApp(t, { screen: "1920x1080", prepare: (app) => seedExportProject(app) }, async (app) => {
    await caseShown(app);
    app.answerDialog([zip]);
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    await until(() => app.script('return document.getElementById("export-status").textContent === "Presentation complete"'), {
      timeout: 60000, what: "the export",
    });
    await app.screenshot("exported");
  });
  assert.deepEqual(zipEntries(zip), [`${NAME}/`, `${NAME}/assets/`, `${NAME}/${NAME}.html`, ...fixture.attachments.map((a) => `${NAME}/${a.path}`)]);
  const file = unpackPage(zip, join(work, "unpacked"));

  const browser = await openInChromium(file);
  t.after(() => browser.close());
  const { page, requests } = browser;
  await page.waitForFunction((count) => document.querySelectorAll("#graph-viewport .graph-node").length === count, fixture.nodes.length, { timeout: 30000 });
  assert.equal(await page.title(), TITLE);
  assert.equal(await page.locator("#navigation-status").textContent(), "1 of 3 · Full graph view");
  const next = page.locator('#navigation-controls [data-action="navigation-next"]');
  await next.click();
  await page.waitForFunction(() => document.querySelector("#preview-content .viewer-image")?.naturalWidth > 0, null, { timeout: 20000 });
  assert.equal(await page.locator("#graph-preview .preview-notes").textContent(), HOSTILE_NOTE);
  await next.click();
  await page.waitForFunction(() => {
    const audio = document.querySelector("#preview-content audio");
    return audio && !audio.paused && audio.currentTime > 0.3 && document.querySelector("#preview-content .transcript-word.is-current") !== null;
  }, null, { timeout: 30000 });
  await page.screenshot({ path: join(outputDir, "journey-offline-chromium-end.png") });
  const tree = `${pathToFileURL(dirname(file)).href}/`;
  const strays = requests.filter((url) => (url.startsWith("file:") ? !url.startsWith(tree) : !BROWSER_SCHEMES.some((scheme) => url.startsWith(scheme))));
  assert.deepEqual(strays, [], "no request leaves the page's own files");
  await browser.close();

  const mini = await openInMiniBrowser(file, { name: `${t.name} MiniBrowser` });
  t.after(() => mini.close());
  await until(() => mini.driver.executeScript(`return document.querySelectorAll("#graph-viewport .graph-node").length === ${fixture.nodes.length}`), {
    timeout: 30000, what: "the graph drawn in MiniBrowser",
  });
  assert.equal(await mini.driver.getTitle(), TITLE);
});
