// Whole journeys through the project library in the real window, each on a
// fresh data folder: a demonstration copy becoming a project, the open
// graph deleted, a recovery after an unclean exit, the AI starter's example
// imported and edited, a backup imported again. Screen first, then disk.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { starterExample } from "../../frontend/library/starter-example.js";
import { EXAMPLE_HEADING } from "../../frontend/library/starter-prompt.js";
import { fingerprint, sha256, until, withApp, withAppAgain } from "./harness.js";
import {
  allSaved, assertStoredDemoFiles, click, deleteOpenGraph, dialogShowing, dragStillNode, drawnCounts, folderOfId, header,
  importAgain, libraryProjects, near, openFirstCard, pageSettled, pressPlay, projectsFolder, recordOf, savedPosition, seekTo, toast,
  typeInto, UUID_GRAPH_ID,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const BUILTIN_ID = "graph-builtin-lakeshore";
const DEMO_TITLE = demo.graph.title;
const RECOVERED = "Recovered the previous saved version. Changes after that version may be missing. Pre-recovery files were retained in the project library.";

// Every state the save status passes through from now on.
const recordSaveStates = (app) =>
  app.script(`window.saveStates = [];
    const status = document.getElementById("local-save-status");
    new MutationObserver(() => window.saveStates.push(status.dataset.state))
      .observe(status, { attributes: true, attributeFilter: ["data-state"] });`);

const openSavedGraphs = async (app) => {
  await click(app, '#app [data-action="saved-graphs"]');
  return dialogShowing(app, "Saved graphs");
};

const openRow = (app, id) => click(app, `#dialog-body [data-action="open-local-graph"][data-id="${id}"]`);

const mediaSource = (app) => app.script('return document.querySelector("#preview-content audio").currentSrc');

test("journey: a demonstration copy becomes a project, its edit is saved before another opens, and its audio comes from its own session", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await recordSaveStates(app);
    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="create-sample"]');
    await until(async () => (await header(app)).status === "Saved locally", { what: "the copy saved" });
    const states = await app.script("return window.saveStates");
    assert.ok(states.indexOf("pending") >= 0 && states.indexOf("pending") < states.lastIndexOf("saved"), states.join(" "));

    const [copy] = libraryProjects(app).filter((project) => project.id !== BUILTIN_ID);
    assert.match(copy.id, UUID_GRAPH_ID);
    assert.equal(copy.folder, folderOfId(app, copy.id));
    assert.equal(copy.current.revision, 1);
    assertStoredDemoFiles(copy.folder, copy.current);

    // The copy's audio still plays from the page's built-in files.
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the copy drawn" });
    await openFirstCard(app, "ottilie-brisk");
    await until(async () => (await mediaSource(app)).includes("/builtin/"), { what: "the built-in audio" });
    await click(app, '#preview-content [data-action="close-viewer"]');

    // An edit, then Open at once: the list shows once the edit is written.
    const dropped = await dragStillNode(app, "harriet-vosk", 70, 40);
    await openSavedGraphs(app);
    const edited = recordOf(app, copy.id);
    assert.equal(edited.revision, 2);
    assert.ok(near(savedPosition(edited, "harriet-vosk"), dropped), JSON.stringify(savedPosition(edited, "harriet-vosk")));
    await openRow(app, BUILTIN_ID);
    await until(async () => (await toast(app)).text === `Opened ${DEMO_TITLE}.`, { what: "the demonstration case open" });
    assert.equal(recordOf(app, copy.id).revision, 2);

    await openSavedGraphs(app);
    await openRow(app, copy.id);
    await until(async () => (await toast(app)).text === `Opened ${DEMO_TITLE}.`
      && JSON.parse(readFileSync(join(app.libraryRoot, "settings.json"), "utf8")).activeGraphId === copy.id, { what: "the copy open again" });
    await openFirstCard(app, "ottilie-brisk");
    const origin = await app.script("return window.pelorinShell.mediaOrigin");
    await pressPlay(app);
    const seek = await seekTo(app, 20);
    assert.ok(seek.value, JSON.stringify(seek));
    assert.ok(seek.value.position > 0 && seek.value.position <= 20.05, JSON.stringify(seek.value));
    const session = new URL(seek.value.src).pathname.split("/")[1];
    assert.ok(seek.value.src.startsWith(`${origin}/`) && !seek.value.src.includes("/builtin/"), seek.value.src);
    assert.match(session, /^[0-9a-f-]{36}$/);
    await app.screenshot("end");
  });
});

test("journey: deleting the open graph marks it deleted and leaves a blank graph that is written only once a node is added", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const builtin = folderOfId(app, BUILTIN_ID);
    const before = fingerprint(builtin);
    await deleteOpenGraph(app, DEMO_TITLE);
    assert.deepEqual(await header(app), { title: "Untitled graph", status: "Autosave on" });
    assert.deepEqual(JSON.parse(readFileSync(join(builtin, "deleted.json"), "utf8")), { id: BUILTIN_ID });
    assert.deepEqual(fingerprint(builtin), { ...before, "deleted.json": sha256(JSON.stringify({ id: BUILTIN_ID })) });
    assert.equal(libraryProjects(app).length, 1, "no project for the blank graph yet");

    await click(app, '#dialog-body [data-action="close-dialog"]');
    await click(app, '#app .canvas-tools [data-action="add-node"]');
    await typeInto(app, '#editor-form input[name="label"]', "First lead");
    await click(app, '#editor-dialog button[type="submit"]');
    const blank = await until(() => libraryProjects(app).find((project) => project.id !== BUILTIN_ID), { what: "the blank graph written" });
    assert.equal(blank.current.revision, 1);
    assert.equal(blank.current.graph.graph.title, "Untitled graph");
    assert.deepEqual(blank.current.graph.nodes.map((node) => node.label), ["First lead"]);
    await app.screenshot("end");
  });
});

test("journey: after an unclean exit a damaged graph is recovered only when asked to, keeping the damaged file", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    for (const [revision, node] of [[2, "harriet-vosk"], [3, "corwin-fask"]]) {
      await dragStillNode(app, node, -50, 40);
      await until(() => recordOf(app, BUILTIN_ID)?.revision === revision, { what: `revision ${revision}` });
      await allSaved(app);
    }
    await app.crash();

    const folder = folderOfId(app, BUILTIN_ID);
    const damaged = readFileSync(join(folder, "current.json")).subarray(0, 200);
    writeFileSync(join(folder, "current.json"), damaged);
    const previousBytes = readFileSync(join(folder, "previous.json"));
    const previous = JSON.parse(previousBytes);
    assert.equal(previous.revision, 2);
    const library = fingerprint(projectsFolder(app));

    await withAppAgain(app, `${t.name} again`, { prepare: (again) => again.answerDialog(false) }, async (again) => {
      await pageSettled(again);
      assert.deepEqual(again.askedDialogs(), [{
        kind: "question",
        title: "Recover saved graph",
        okLabel: "Recover previous version",
        message: `The latest saved version of ‘${DEMO_TITLE}’ cannot be opened. Recover the previous saved version?\n\nChanges after that version may be missing. The pre-recovery files will be retained. Cancel leaves this project unchanged; other saved graphs remain available.`,
      }]);
      assert.deepEqual(await header(again), { title: "Untitled graph", status: "Autosave on" });
      assert.deepEqual(await drawnCounts(again), { nodes: 0, edges: 0 });
      assert.deepEqual(fingerprint(projectsFolder(again)), library);

      const list = await openSavedGraphs(again);
      assert.deepEqual(list.rows.map((row) => [row.id, row.detail]), [[BUILTIN_ID, "Previous saved version available for recovery"]]);
      again.answerDialog(true);
      await openRow(again, BUILTIN_ID);
      await until(async () => (await toast(again)).text === RECOVERED, { what: "the recovery notice" });
      assert.equal((await toast(again)).error, false);
      assert.equal((await header(again)).title, DEMO_TITLE);
      await until(async () => (await drawnCounts(again)).nodes === demo.nodes.length, { what: "the recovered graph" });
      const drawn = await again.script(`const node = document.querySelector('#graph-viewport .graph-node[data-id="corwin-fask"]');
        const [, x, y] = node.getAttribute("transform").match(/translate\\(([-\\d.e]+)[ ,]+([-\\d.e]+)\\)/).map(Number);
        return { x, y };`);
      assert.ok(near(drawn, savedPosition(previous, "corwin-fask")), "the previous revision's graph is shown");

      const current = recordOf(again, BUILTIN_ID);
      assert.equal(current.revision, previous.revision + 1);
      assert.deepEqual(current.graph, previous.graph);
      assert.ok(readFileSync(join(folder, "previous.json")).equals(previousBytes), "previous.json untouched");
      const recoveries = readdirSync(folder).filter((name) => name.startsWith("recovery-"));
      assert.equal(recoveries.length, 1);
      assert.match(recoveries[0], /^recovery-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      assert.ok(readFileSync(join(folder, recoveries[0], "current.json")).equals(damaged), "the damaged file is kept as it was");
      await again.screenshot("end");
    });
  });
});

test("journey: the AI starter's example is copied, imported, edited keeping its reveal time, and imported again only as a copy", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="ai-starter"]');
    await dialogShowing(app, "Start with AI");
    await click(app, '[data-action="copy-ai-prompt"]');
    const prompt = await app.script('return document.getElementById("ai-starter-prompt").value');
    await until(() => app.clipboardText() === prompt, { what: "the prompt on the clipboard" });

    const source = join(app.folder, "garden");
    mkdirSync(source);
    writeFileSync(join(source, "graph.json"), prompt.split(`${EXAMPLE_HEADING}\n\n`)[1]);
    await click(app, '#dialog-body [data-action="close-dialog"]');
    app.answerDialog([source]);
    await click(app, '#app [data-action="open-graph"]');
    const title = starterExample.graph.title;
    await until(async () => (await toast(app)).text === `Imported ${title}. Saved on this computer.`, { what: "the import notice" });
    await until(async () => {
      const counts = await drawnCounts(app);
      return counts.nodes === 5 && counts.edges === 5;
    }, { what: "5 nodes and 5 links drawn" });
    const imported = recordOf(app, "example-community-garden-v1");
    assert.deepEqual(imported.graph, starterExample);

    await click(app, '#entity-list [data-select-node="juniper"]');
    await click(app, '[data-action="open-details"]');
    await typeInto(app, '#detail-form input[name="label"]', "Juniper Vale-Reed", { clear: true });
    await click(app, '#detail-dialog button[type="submit"]');
    const edited = await until(() => {
      const record = recordOf(app, "example-community-garden-v1");
      return record.revision === imported.revision + 1 ? record : null;
    }, { what: "the edit saved" });
    const juniper = edited.graph.nodes.find((node) => node.id === "juniper");
    assert.deepEqual([juniper.label, juniper.revealAt], ["Juniper Vale-Reed", 20]);

    const copy = await importAgain(app, source, { copyOf: title });
    assert.match(copy.id, UUID_GRAPH_ID);
    assert.deepEqual({ ...copy.current.graph, graph: null }, { ...starterExample, graph: null });
    await app.screenshot("end");
  });
});

// What the backup holds, by document path, as SHA-256 digests.
const backupFiles = (folder, graph) => Object.fromEntries(graph.attachments.map((a) => [a.path, sha256(readFileSync(join(folder, a.path)))]));
const storedFiles = (project) =>
  Object.fromEntries(project.current.graph.attachments.map((a) => [a.path, sha256(readFileSync(join(project.folder, project.current.files[a.id])))]));

test("journey: a backup is verified on disk and imported again only as a copy, also once the original is deleted", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const backups = join(app.folder, "backups");
    mkdirSync(backups);
    app.answerDialog([backups]);
    await click(app, '[data-action="export-folder"]');
    await click(app, '[data-action="export-editable"]');
    await until(() => app.script('return document.getElementById("export-status").textContent === "Backup complete"'), {
      timeout: 60000, what: "the backup",
    });
    const [name] = readdirSync(backups);
    const backup = join(backups, name);
    assert.match(name, /^Graph-The Quillhaven boathouse fire - Editable-[A-Za-z0-9]{6}$/);
    assert.equal(await app.script('return document.getElementById("export-location").textContent'), backup);
    const original = libraryProjects(app).find((project) => project.id === BUILTIN_ID);
    assert.deepEqual(JSON.parse(readFileSync(join(backup, "graph.json"), "utf8")), original.current.graph);
    assert.deepEqual(backupFiles(backup, original.current.graph), storedFiles(original));
    assert.deepEqual(readdirSync(backup).sort(), ["assets", "graph.json"]);
    await click(app, "#export-done");

    const library = fingerprint(projectsFolder(app));
    assert.equal(app.askedDialogs().length, 1);
    await importAgain(app, backup);
    assert.deepEqual(fingerprint(projectsFolder(app)), library);

    const copy = await importAgain(app, backup, { copyOf: DEMO_TITLE });
    assert.match(copy.id, UUID_GRAPH_ID);
    assert.deepEqual(storedFiles(copy), storedFiles(original));

    // The original deleted: its folder stays, so the question still comes.
    await openSavedGraphs(app);
    await click(app, `#dialog-body [aria-label="Delete ${DEMO_TITLE}"]`);
    await dialogShowing(app, "Delete saved graph?");
    await click(app, '#dialog-body [data-action="confirm-delete-graph"]');
    await until(async () => (await toast(app)).text === `Deleted ${DEMO_TITLE}.`, { what: "the deletion" });
    await app.driver.actions().sendKeys(Key.ESCAPE).perform();
    const afterDeletion = fingerprint(projectsFolder(app));
    await importAgain(app, backup);
    assert.deepEqual(fingerprint(projectsFolder(app)), afterDeletion);
    await app.screenshot("end");
  });
});
