// The export dialog in the real window, with the scripted native dialogs
// (some held open while the user acts): a presentation ZIP of an edit made
// just before, its progress and what lands on disk; dismissed, cancelled and
// Escaped exports; the close box while a dialog is open, also when the
// page's web process then ends; an editable backup of the last saved
// revision.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { until, withApp } from "./harness.js";
import { click, dragStillNode, drawnCounts, nodeOnScreen, near, pageSettled, readProjectRecord, savedPosition, toast } from "./editor-page.js";
import { exportGraph, NAME, seedExportProject } from "./export-fixture.js";

const fixture = exportGraph();

// Each status the dialog shows, with whether Cancel could be pressed then.
// Several progress events may be handled before the observer is called, so
// each change is read from its own record: a status from the text node it
// added, Cancel's state after a change from the next change's old value (or
// from the button, for the last one).
const recordStatuses = (app) =>
  app.script(`window.exportStatuses = [];
    const status = document.getElementById("export-status");
    const cancel = document.getElementById("export-cancel");
    let cancelDisabled = cancel.disabled;
    new MutationObserver((records) => {
      records.forEach((record, at) => {
        if (record.target === cancel) {
          const next = records.slice(at + 1).find((later) => later.target === cancel);
          cancelDisabled = next ? next.oldValue !== null : cancel.disabled;
        } else if (record.target === status) {
          for (const node of record.addedNodes) window.exportStatuses.push({ text: node.textContent, cancelDisabled });
        }
      });
    }).observe(document.getElementById("export-dialog"), {
      subtree: true, childList: true, attributes: true, attributeFilter: ["disabled"], attributeOldValue: true,
    });`);

const exportDialog = (app) =>
  app.script(`const byId = (id) => document.getElementById(id);
    return {
      open: byId("export-dialog").open,
      choosing: !byId("export-options").hidden && byId("export-progress").hidden,
      title: byId("export-status").textContent,
      error: byId("export-status").classList.contains("error"),
      summary: byId("export-summary").hidden ? null : byId("export-summary").textContent,
      location: byId("export-location").hidden ? null : byId("export-location").textContent,
      closeShown: !byId("export-close").hidden,
      focused: document.activeElement?.id ?? null,
    };`);

// The dialog once `condition` holds for what it shows.
const exportDialogWhen = (app, condition, what) =>
  until(async () => {
    const shown = await exportDialog(app);
    return condition(shown) ? shown : null;
  }, { what });

const choicesShown = (app) => exportDialogWhen(app, (shown) => shown.open && shown.choosing && shown.closeShown, "the export choices");

async function resultShown(app, title) {
  return until(async () => {
    const shown = await exportDialog(app);
    return shown.title === title && shown.summary !== null ? shown : null;
  }, { timeout: 60000, what: `the result "${title}"` });
}

// Until the scripted dialogs have been asked `count` questions.
const askedCount = (app, count, what) => until(() => app.askedDialogs().length >= count && app.askedDialogs().at(-1), { what });

const pressEscape = (app) => app.driver.actions({ async: true }).sendKeys(Key.ESCAPE).perform();

function zipEntries(zip) {
  const listed = spawnSync("unzip", ["-Z1", zip], { encoding: "utf8" });
  assert.equal(listed.status, 0, listed.stderr);
  return listed.stdout.split("\n").filter(Boolean);
}

function presentationData(folder) {
  const page = readFileSync(join(folder, NAME, `${NAME}.html`), "utf8");
  return JSON.parse(page.match(/<script id="presentation-data" type="application\/json">(.*?)<\/script>/s)[1]);
}

async function importedGraphShown(app) {
  await pageSettled(app);
  await until(async () => (await drawnCounts(app)).nodes === fixture.nodes.length, { what: "the imported graph" });
}

// The statuses of one presentation export, in order: saving, percentages
// that never fall, verifying, then publishing with Cancel disabled for good.
function assertPresentationStatuses(statuses) {
  const texts = statuses.map((entry) => entry.text);
  const percents = texts.filter((text) => /^\d+%$/.test(text)).map((text) => Number.parseInt(text, 10));
  assert.ok(percents.length >= 1, texts.join(" | "));
  assert.deepEqual([...percents].sort((a, b) => a - b), percents, "percentages never fall");
  const collapsed = texts.filter((text, at) => !/^\d+%$/.test(text) && text !== texts[at - 1]);
  assert.deepEqual(collapsed, ["Saving project and preparing presentation…", "Verifying ZIP…", "Publishing verified ZIP…", "Presentation complete"]);
  const publishing = statuses.findIndex((entry) => entry.text === "Publishing verified ZIP…");
  assert.ok(statuses.slice(0, publishing).every((entry) => !entry.cancelDisabled), "Cancel works until publishing");
  assert.ok(statuses.slice(publishing).every((entry) => entry.cancelDisabled), "Cancel is disabled from publishing on");
}

// The presentation's own run, then cancellations, Escape and the close box
// on the same program.
test("presentation export: an edit saved and exported with its progress, then dismissed, cancelled and Escaped exports", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedExportProject }, async (app) => {
    await importedGraphShown(app);
    const out = join(app.folder, "out");
    mkdirSync(out);
    const zip = join(out, `${NAME}.zip`);
    const before = readProjectRecord(app, "current.json");

    app.answerDialog([zip]);
    await recordStatuses(app);
    const dropped = await dragStillNode(app, "map", 90, 40);
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    let shown = await resultShown(app, "Presentation complete");
    assert.deepEqual(shown, {
      open: true, choosing: false, title: "Presentation complete", error: false,
      summary: `${NAME}.zip is ready. Extract the whole ZIP, then open its HTML in Chrome or Edge.`,
      location: null, closeShown: true, focused: "export-done",
    });
    assertPresentationStatuses(await app.script("return window.exportStatuses"));

    assert.deepEqual(app.askedDialogs().at(-1), { kind: "save-file", title: "Export presentation ZIP", suggestedName: `${NAME}.zip`, filter: ["Presentation ZIP", "*.zip"] });
    assert.deepEqual(readdirSync(out), [`${NAME}.zip`], "no temporary file is left");
    assert.deepEqual(zipEntries(zip), [`${NAME}/`, `${NAME}/assets/`, `${NAME}/${NAME}.html`, ...fixture.attachments.map((attachment) => `${NAME}/${attachment.path}`)]);
    const unpacked = join(app.folder, "unpacked");
    assert.equal(spawnSync("unzip", ["-q", zip, "-d", unpacked]).status, 0);
    const saved = readProjectRecord(app, "current.json");
    assert.equal(saved.revision, before.revision + 1, "the edit was saved before the export");
    const data = presentationData(unpacked);
    assert.deepEqual(data.graph, saved.graph, "the presentation shows the saved graph");
    assert.ok(near(savedPosition(data, "map"), dropped), "the presentation holds the edit");
    assert.deepEqual(data.transcripts["att-transcript"].passages[0].text, "I saw the light go out.");

    // The save dialog dismissed: a cancellation, in the normal style.
    await click(app, "#export-done");
    await click(app, '[data-action="export-folder"]');
    await choicesShown(app);
    await click(app, '[data-action="export-presentation"]');
    shown = await resultShown(app, "Export cancelled");
    assert.deepEqual([shown.summary, shown.error], ["Export cancelled.", false]);

    // Cancel while the save dialog is open, then the dialog answers the
    // older ZIP: that file stays as it was.
    const older = readFileSync(zip);
    app.holdDialog([zip]);
    await click(app, "#export-done");
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    await askedCount(app, 3, "the held save dialog");
    await click(app, "#export-cancel");
    await exportDialogWhen(app, (shown) => shown.title === "Cancelling…", "Cancelling… while the save dialog is held");
    app.releaseDialog();
    shown = await resultShown(app, "Export cancelled");
    assert.deepEqual([shown.summary, shown.error], ["Export cancelled.", false]);
    assert.ok(readFileSync(zip).equals(older), "the older ZIP is unchanged");
    assert.deepEqual(readdirSync(out), [`${NAME}.zip`]);

    // Escape twice and the close box while the save dialog is open: the
    // export is cancelled, the dialog and the window stay.
    app.holdDialog([zip]);
    await click(app, "#export-done");
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    await askedCount(app, 4, "the held save dialog");
    await pressEscape(app);
    await pressEscape(app);
    await exportDialogWhen(app, (shown) => shown.open && shown.title === "Cancelling…", "Cancelling… while the save dialog is held");
    app.windowHelper("close");
    await until(async () => (await toast(app)).text === "Wait for the current operation to finish before closing.", { what: "the close guard's notice" });
    assert.equal((await toast(app)).error, true);
    assert.equal(app.windowCount(), 1);
    app.releaseDialog();
    shown = await resultShown(app, "Export cancelled");
    assert.equal(shown.open, true);
    assert.ok(readFileSync(zip).equals(older));

    // Escape on the result closes; the dialog opens again on its choices.
    await pressEscape(app);
    await until(async () => !(await exportDialog(app)).open, { what: "the dialog to close" });
    await click(app, '[data-action="export-folder"]');
    await choicesShown(app);
    await click(app, "#export-close");

    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
  });
});

// A working stretch in one program: an edit, then its presentation ZIP,
// several times over. Each answer the page receives from a worker thread
// must leave the web engine's objects to the main thread (the harness's
// preloaded check ends the program otherwise): the program lives on and
// every ZIP holds the edit saved before it.
test("presentation export: edits exported one after another in one program, each ZIP whole", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedExportProject }, async (app) => {
    await importedGraphShown(app);
    const out = join(app.folder, "out");
    mkdirSync(out);
    for (const round of [1, 2, 3, 4, 5]) {
      const zip = join(out, `round-${round}.zip`);
      app.answerDialog([zip]);
      const dropped = await dragStillNode(app, "map", round % 2 ? 60 : -60, 30);
      await click(app, '[data-action="export-folder"]');
      await click(app, '[data-action="export-presentation"]');
      await resultShown(app, "Presentation complete");
      const unpacked = join(app.folder, `unpacked-${round}`);
      assert.equal(spawnSync("unzip", ["-q", zip, "-d", unpacked]).status, 0, `round ${round}`);
      const data = presentationData(unpacked);
      assert.deepEqual(data.graph, readProjectRecord(app, "current.json").graph, `round ${round}: the saved graph`);
      assert.ok(near(savedPosition(data, "map"), dropped), `round ${round}: the edit`);
      await click(app, "#export-done");
    }
    assert.deepEqual(readdirSync(out).sort(), [1, 2, 3, 4, 5].map((round) => `round-${round}.zip`));
    assert.equal(app.exitStatus, null, "the program still runs");
  });
});

// The export case with a long film of 512 MiB more, so that writing its
// ZIP takes a while.
function seedLongExport(app) {
  const graph = exportGraph();
  const path = "assets/video/long-film.mp4";
  graph.attachments.push({ id: "att-long", path, name: "Long film.mp4", mime: "video/mp4", source: "Test footage" });
  graph.nodes.find((node) => node.id === "film").attachmentIds.push("att-long");
  seedExportProject(app, graph, (source) => writeFileSync(join(source, path), Buffer.alloc(512 * 1024 * 1024)));
}

// A kill while the ZIP is written: the chosen file keeps what it held, and
// only the export's temporary file (".tmp" and six letters or digits, as
// the README says) stays beside it.
test("presentation export: a kill while the ZIP is written leaves the chosen file as it was and only a .tmp file beside it", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedLongExport }, async (app) => {
    await importedGraphShown(app);
    const out = join(app.folder, "out");
    mkdirSync(out);
    const zip = join(out, `${NAME}.zip`);
    writeFileSync(zip, "an older export");
    const temporary = (name) => /^\.tmp[A-Za-z0-9]{6}$/.test(name);
    app.answerDialog([zip]);
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    await until(() => readdirSync(out).some((name) => temporary(name) && statSync(join(out, name)).size > 0),
      { timeout: 60000, interval: 10, what: "the ZIP being written" });
    await app.crash();
    const left = readdirSync(out);
    assert.equal(left.length, 2, left.join(", "));
    assert.ok(left.includes(`${NAME}.zip`) && left.some(temporary), left.join(", "));
    assert.equal(readFileSync(zip, "utf8"), "an older export");
  });
});

// The close box while an export's save dialog is open is refused, and the
// page's web process then ends: the export still runs once the dialog is
// answered, its ZIP is written whole, and only then does the program end.
test("presentation export: when the page's web process ends after a close was refused, the ZIP is still written whole, and only then does the program end, with 0", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedLongExport }, async (app) => {
    await importedGraphShown(app);
    const out = join(app.folder, "out");
    mkdirSync(out);
    const zip = join(out, `${NAME}.zip`);
    app.holdDialog([zip]);
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-presentation"]');
    await until(() => app.askedDialogs().some((asked) => asked.kind === "save-file"), { what: "the save dialog" });
    app.windowHelper("close");
    await until(async () => (await toast(app)).text === "Wait for the current operation to finish before closing.",
      { what: "the close guard's notice" });

    await app.killWebProcesses();
    assert.equal(app.exitStatus, null, "the program waits for the export");
    app.releaseDialog();

    await until(() => app.exitStatus !== null, { timeout: 180000, interval: 200, what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.deepEqual(readdirSync(out), [`${NAME}.zip`]);
    assert.equal(spawnSync("unzip", ["-tq", zip]).status, 0, "the ZIP is whole");
    assert.ok(zipEntries(zip).some((entry) => entry.endsWith("long-film.mp4")), zipEntries(zip).join(", "));
  });
});

// A drag, then at once Export and "Editable project" in one gesture, so
// that the edit still waits for the autosave when the backup starts; the
// save state is read as the option is clicked, before the dialog acts on it.
// Where the machine was too slow for that (the edit was saved first, or just
// before the back end took its snapshot: "Export revision is no longer
// current."), the backup is let go and the gesture tried again. Answers the
// record saved before the backup that holds its folder dialog.
async function backupWithEditPending(app, backups) {
  await app.script(`document.addEventListener("click", (event) => {
    if (event.target.closest?.('[data-action="export-editable"]')) {
      window.saveStateAtBackup = document.getElementById("local-save-status").dataset.state;
    }
  }, true);`);
  const [exportButton, editableOption] = await Promise.all(
    ['[data-action="export-folder"]', '[data-action="export-editable"]'].map((selector) => app.driver.findElement(By.css(selector))),
  );
  app.holdDialog([backups]);
  for (let attempt = 1; attempt <= 4; attempt += 1) {
    await until(() => app.script('return document.getElementById("local-save-status").dataset.state === "saved"'), { what: "a saved graph" });
    const saved = readProjectRecord(app, "current.json");
    const asked = app.askedDialogs().length;
    const start = await nodeOnScreen(app, "map");
    let gesture = app.driver.actions({ async: true }).move({ x: Math.round(start.x), y: Math.round(start.y) }).press();
    for (let step = 1; step <= 3; step += 1) gesture = gesture.move({ x: Math.round(start.x) + 20 * step, y: Math.round(start.y) + 10 * step });
    await gesture.release().move({ origin: exportButton }).click().move({ origin: editableOption }).click().perform();
    const held = await until(async () => (app.askedDialogs().length > asked ? "held" : (await exportDialog(app)).summary), { what: "the folder dialog or a result" });
    const pending = (await app.script("return window.saveStateAtBackup")) === "pending";
    if (held === "held" && pending) return saved;
    if (held === "held") {
      app.releaseDialog();
      await resultShown(app, "Backup complete");
      for (const made of readdirSync(backups)) rmSync(join(backups, made), { recursive: true });
      app.holdDialog([backups]);
    } else {
      assert.match(held, /^Export revision is no longer current\./);
    }
    await click(app, "#export-done");
  }
  throw new Error("the autosave wrote the edit before each of four backups started");
}

test("backup: the last saved revision in a new folder, not the edit saved while the folder dialog is open; dismissed", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedExportProject }, async (app) => {
    await importedGraphShown(app);
    const backups = join(app.folder, "backups");
    mkdirSync(backups);

    const saved = await backupWithEditPending(app, backups);
    assert.deepEqual(app.askedDialogs().at(-1), { kind: "select-folder", title: "Choose where to create the editable backup folder" });
    await exportDialogWhen(app, (shown) => shown.title === "Choose where to back up the last saved version…", "the backup's folder question");
    await until(() => readProjectRecord(app, "current.json").revision === saved.revision + 1, { what: "the edit saved while the dialog is open" });
    app.releaseDialog();

    let shown = await resultShown(app, "Backup complete");
    const [folder] = readdirSync(backups);
    assert.deepEqual(shown, {
      open: true, choosing: false, title: "Backup complete", error: false,
      summary: "The last saved graph and all its attachments were copied and verified in a new folder. Unsaved edits are not included. Import this folder to restore it.",
      location: join(backups, folder), closeShown: true, focused: "export-done",
    });
    const backup = JSON.parse(readFileSync(join(backups, folder, "graph.json"), "utf8"));
    assert.deepEqual(backup, saved.graph, "the backup is the revision saved when it started");
    assert.notDeepEqual(backup.layout, readProjectRecord(app, "current.json").graph.layout, "the later edit is not in it");
    for (const attachment of fixture.attachments) {
      assert.ok(readFileSync(join(backups, folder, attachment.path)).length > 0, attachment.path);
    }

    await click(app, "#export-done");
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-editable"]');
    shown = await resultShown(app, "Backup cancelled");
    assert.deepEqual([shown.summary, shown.error], ["Export cancelled. No backup was created. Existing backups are unchanged.", false]);
    assert.deepEqual(readdirSync(backups), [folder]);
  });
});
