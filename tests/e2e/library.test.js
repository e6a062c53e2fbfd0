// The project library from the editor page in the real window, each case on
// a fresh data folder: the start dialog's samples, the saved graphs with a
// recovery, deleting saved graphs, importing the AI starter's example, Save
// and copying the prompt.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { starterExample } from "../../frontend/library/starter-example.js";
import { EXAMPLE_HEADING, starterPrompt } from "../../frontend/library/starter-prompt.js";
import { runCommands, until, withApp } from "./harness.js";
import {
  askToDelete, assertStoredDemoFiles, click, dialogOpen, dialogShowing, dialogView, dragStillNode, drawnCounts, folderOfId, folderTree, header,
  importAgain, libraryProjects, pageLive, pageSettled, projectsFolder, toast, typeInto, UUID_GRAPH_ID,
} from "./editor-page.js";

const BUILTIN_ID = "graph-builtin-lakeshore";
const RECOVERED = "Recovered the previous saved version. Changes after that version may be missing. Pre-recovery files were retained in the project library.";

// A date of the library as the page shows it on this machine.
const localDate = (app, text) => app.script("return new Date(arguments[0]).toLocaleString()", text);

const projectOf = (app, id) => libraryProjects(app).find((project) => project.current?.graph.graph.id === id);

test("each sample becomes a project of its own, listed newest first; a blank graph is written after the autosave delay", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await click(app, '#app [data-action="new-graph"]');
    const start = await dialogShowing(app, "Start a graph");
    assert.equal(start.kicker, "GRAPH / NEW");
    assert.ok(start.closable);
    assert.ok(start.text.includes("Save graphs on this computer. Choose a blank canvas, start with AI, or explore an example."));
    const choices = await app.script(`return [...document.querySelectorAll("#dialog-body .start-choices button")]
      .map((button) => [button.dataset.action, button.textContent, button.classList.contains("primary-button")]);`);
    assert.deepEqual(choices, [
      ["create-blank", "＋ Blank graph", true],
      ["ai-starter", "Start with AI", false],
      ["create-sample", "↗ Lakeshore demo", false],
      ["create-timeline-demo", "▶ Reveal timeline demo", false],
    ]);
    assert.equal(await app.driver.findElement(By.css('[data-action="create-timeline-demo"]')).isDisplayed(), false);

    await click(app, '[data-action="create-sample"]');
    await until(() => libraryProjects(app).length === 2, { what: "the first copy" });
    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="create-sample"]');
    await until(() => libraryProjects(app).length === 3, { what: "the second copy" });
    const copies = libraryProjects(app).filter((project) => project.current.graph.graph.id !== BUILTIN_ID);
    assert.equal(copies.length, 2);
    assert.notEqual(copies[0].current.graph.graph.id, copies[1].current.graph.graph.id);
    for (const { folder, current } of copies) {
      assert.match(current.graph.graph.id, UUID_GRAPH_ID);
      assertStoredDemoFiles(folder, current);
    }
    await until(async () => (await header(app)).status === "Saved locally", { what: "the second copy saved" });

    await click(app, '#app [data-action="saved-graphs"]');
    const list = await dialogShowing(app, "Saved graphs");
    assert.equal(list.kicker, "GRAPH / SAVED");
    const newestFirst = copies.map((copy) => copy.current.graph.graph).sort((a, b) => b.updatedAt.localeCompare(a.updatedAt));
    assert.deepEqual(list.rows.map((row) => row.id), [...newestFirst.map((graph) => graph.id), BUILTIN_ID]);
    for (const [index, graph] of newestFirst.entries()) {
      assert.equal(list.rows[index].detail, await localDate(app, graph.updatedAt));
    }

    await click(app, '#dialog-body [data-action="close-dialog"]');
    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="create-blank"]');
    await until(async () => (await header(app)).title === "Untitled graph", { what: "the blank graph shown" });
    const blank = await until(() => libraryProjects(app).find((project) => project.current?.graph.graph.title === "Untitled graph"), {
      what: "the blank graph written",
    });
    assert.equal(blank.current.revision, 1);
    assert.equal(libraryProjects(app).length, 4);
  });
});

// A small graph of the example's shape under another id, title and date.
function graphNamed(id, title, updatedAt) {
  return { ...structuredClone(starterExample), graph: { id, title, updatedAt } };
}

// Two revisions of each graph through the application's own commands.
function saveTwice(root, first, second) {
  const later = JSON.stringify({ graph: second, references: {}, session: "@session", revision: "@revision" })
    .replace('"@session"', "@session")
    .replace('"@revision"', "@revision");
  runCommands(root, [`1 save_project ${JSON.stringify({ graph: first, references: {}, session: null, revision: null })}`, `2 save_project ${later}`]);
}

const USABLE = graphNamed("graph-usable", "<img src=x onerror=alert(1)>", "spring 2024");
const RECOVERABLE = graphNamed("graph-recoverable", "Recoverable graph", "2024-03-01T09:30:00.000Z");
const UNAVAILABLE = graphNamed("graph-unavailable", "Never shown", "2024-02-01T09:30:00.000Z");

// A library with a usable project, a recoverable one (current.json damaged)
// and an unavailable one (both revisions damaged).
function prepareLibrary(app) {
  mkdirSync(app.libraryRoot, { recursive: true });
  for (const graph of [USABLE, RECOVERABLE, UNAVAILABLE]) {
    saveTwice(app.libraryRoot, graph, { ...graph, graph: { ...graph.graph, title: `${graph.graph.title} 2` } });
  }
  rmSync(join(app.libraryRoot, "settings.json"), { force: true });
  writeFileSync(join(folderOfId(app, RECOVERABLE.graph.id), "current.json"), "{");
  for (const name of ["current.json", "previous.json"]) writeFileSync(join(folderOfId(app, UNAVAILABLE.graph.id), name), "{");
}

test("saved graphs list usable, recoverable and unavailable projects; a recovery is asked for and kept", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: prepareLibrary }, async (app) => {
    await pageSettled(app);
    await click(app, '#app [data-action="saved-graphs"]');
    const list = await dialogShowing(app, "Saved graphs");
    const row = (id) => list.rows.find((entry) => entry.id === id);
    assert.deepEqual(row(USABLE.graph.id), {
      id: USABLE.graph.id, title: "<img src=x onerror=alert(1)> 2", detail: "spring 2024", disabled: false,
      deleteLabel: "Delete <img src=x onerror=alert(1)> 2",
    });
    assert.equal(await app.script('return document.querySelectorAll("#dialog-body img").length'), 0);
    assert.deepEqual(row(RECOVERABLE.graph.id), {
      id: RECOVERABLE.graph.id, title: "Recoverable graph", detail: "Previous saved version available for recovery", disabled: false,
      deleteLabel: "Delete Recoverable graph",
    });
    // Undated entries come last: the unavailable one and the demonstration case.
    const unavailable = list.rows.find((entry) => entry.title === "Unavailable project");
    assert.ok(list.rows.indexOf(unavailable) >= 2);
    assert.equal(unavailable.id, null);
    assert.equal(unavailable.title, "Unavailable project");
    assert.ok(unavailable.detail.startsWith("No usable saved revision. Import an editable backup. "), unavailable.detail);
    assert.equal(unavailable.disabled, true);
    assert.equal(unavailable.deleteLabel, null);
    assert.equal(list.rows.length, 4);

    // Declined: the list stays, nothing is written and nothing is said.
    const recoverable = folderOfId(app, RECOVERABLE.graph.id);
    const before = folderTree(recoverable);
    await click(app, `#dialog-body [data-action="open-local-graph"][data-id="${RECOVERABLE.graph.id}"]`);
    await until(() => app.askedDialogs().length === 1, { what: "the recovery question" });
    assert.deepEqual(app.askedDialogs()[0], {
      kind: "question",
      title: "Recover saved graph",
      okLabel: "Recover previous version",
      message: "The latest saved version of ‘Recoverable graph’ cannot be opened. Recover the previous saved version?\n\nChanges after that version may be missing. The pre-recovery files will be retained. Cancel leaves this project unchanged; other saved graphs remain available.",
    });
    await pageLive(app);
    assert.equal((await dialogView(app)).title, "Saved graphs");
    assert.deepEqual(folderTree(recoverable), before);
    assert.equal((await toast(app)).visible, false);

    // Accepted: the recovered revision opens and the notice stays 15 s.
    app.answerDialog(true);
    await click(app, `#dialog-body [data-action="open-local-graph"][data-id="${RECOVERABLE.graph.id}"]`);
    await until(async () => (await toast(app)).text === RECOVERED, { what: "the recovery notice" });
    const shownAt = Date.now();
    assert.equal((await dialogView(app)).open, false);
    assert.equal((await header(app)).title, "Recoverable graph");
    const current = JSON.parse(readFileSync(join(recoverable, "current.json"), "utf8"));
    const previous = JSON.parse(readFileSync(join(recoverable, "previous.json"), "utf8"));
    assert.equal(current.revision, previous.revision + 1);
    assert.equal(readdirSync(recoverable).filter((name) => name.startsWith("recovery-")).length, 1);
    while (Date.now() - shownAt < 6000) {
      const notice = await toast(app);
      assert.ok(notice.visible && !notice.error && notice.text === RECOVERED, JSON.stringify(notice));
      await new Promise((done) => setTimeout(done, 500));
    }
  });
});

const DEMO_TITLE = "The Quillhaven boathouse fire";

test("deleting the open graph leaves a clean blank graph; deleting another lets a pending edit be written afterwards", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const builtin = folderOfId(app, BUILTIN_ID);
    const storedBefore = readFileSync(join(builtin, "current.json"));
    await click(app, '#app [data-action="saved-graphs"]');
    await dialogShowing(app, "Saved graphs");

    // Escape goes back to the list, twice over.
    for (let round = 0; round < 2; round += 1) {
      const question = await askToDelete(app, DEMO_TITLE);
      assert.equal(question.kicker, "GRAPH / SAVED");
      assert.equal(question.closable, false);
      assert.equal(question.focused, "cancel-delete-graph");
      assert.ok(question.text.includes(`Delete ${DEMO_TITLE} from saved graphs on this computer?`));
      assert.ok(question.text.includes("This cannot be undone in the app. Exported copies are unaffected. The current graph will close, including any unsaved changes."));
      await app.driver.actions().sendKeys(Key.ESCAPE).perform();
      assert.equal((await dialogShowing(app, "Saved graphs")).rows.length, 1);
    }

    await askToDelete(app, DEMO_TITLE);
    await click(app, '#dialog-body [data-action="confirm-delete-graph"]');
    await until(async () => (await toast(app)).text === `Deleted ${DEMO_TITLE}.`, { what: "the deletion notice" });
    const emptyList = await dialogShowing(app, "Saved graphs");
    assert.ok(emptyList.text.includes("No graphs saved on this computer yet."));
    assert.equal(emptyList.focused, "close-dialog");
    assert.deepEqual(JSON.parse(readFileSync(join(builtin, "deleted.json"), "utf8")), { id: BUILTIN_ID });
    assert.ok(readFileSync(join(builtin, "current.json")).equals(storedBefore));
    assert.deepEqual(await header(app), { title: "Untitled graph", status: "Autosave on" });

    // The blank graph is first written by its first edit, as revision 1.
    await click(app, '#dialog-body [data-action="close-dialog"]');
    assert.equal(libraryProjects(app).length, 1);
    await click(app, '#app .canvas-tools [data-action="add-node"]');
    await typeInto(app, '#editor-form input[name="label"]', "First thought");
    await click(app, '#editor-dialog button[type="submit"]');
    const blank = await until(() => libraryProjects(app).find((project) => !project.deleted), { what: "the blank graph written" });
    assert.equal(blank.current.revision, 1);
    assert.deepEqual(blank.current.graph.nodes.map((node) => node.label), ["First thought"]);
    await until(() => dialogOpen(app, "detail-dialog"), { what: "the new node's details" });
    await click(app, '#detail-dialog [data-action="close-detail"]');
    await until(async () => !(await dialogOpen(app, "detail-dialog")), { what: "the details closed" });

    // Another project to delete: a demo copy, then the blank graph again.
    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="create-sample"]');
    const copy = await until(() => libraryProjects(app).find((project) => UUID_GRAPH_ID.test(project.current?.graph.graph.id ?? "")
      && project.current.graph.graph.title === DEMO_TITLE), { what: "the demo copy" });
    await click(app, '#app [data-action="saved-graphs"]');
    await dialogShowing(app, "Saved graphs");
    await click(app, `#dialog-body [data-action="open-local-graph"][data-id="${blank.current.graph.graph.id}"]`);
    await until(async () => (await header(app)).title === "Untitled graph", { what: "the blank graph open" });
    await until(async () => (await drawnCounts(app)).nodes === 1, { what: "the blank graph's node drawn" });

    // An edit whose write fails for now (a folder stands where current.json
    // goes) stays pending through the list, and is written once the other
    // project is deleted.
    const currentFile = join(blank.folder, "current.json");
    renameSync(currentFile, `${currentFile}.kept`);
    mkdirSync(join(currentFile, "blocker"), { recursive: true });
    const nodeId = blank.current.graph.nodes[0].id;
    const dropped = await dragStillNode(app, nodeId, 60, 40);
    await until(async () => (await header(app)).status === "Not saved · retry Save", { what: "the failed write" });
    await click(app, '#app [data-action="saved-graphs"]');
    await dialogShowing(app, "Saved graphs");
    rmSync(currentFile, { recursive: true });
    renameSync(`${currentFile}.kept`, currentFile);
    const question = await askToDelete(app, DEMO_TITLE);
    assert.equal(question.text.includes("The current graph will close"), false);
    await click(app, '#dialog-body [data-action="confirm-delete-graph"]');
    await until(async () => (await toast(app)).text === `Deleted ${DEMO_TITLE}.`, { what: "the second deletion notice" });
    assert.ok(existsSync(join(copy.folder, "deleted.json")));
    const written = await until(() => {
      const record = libraryProjects(app).find((project) => project.folder === blank.folder).current;
      return record.revision === 2 ? record : null;
    }, { what: "the pending edit written" });
    const position = written.graph.layout.positions2d.find((point) => point.id === nodeId);
    assert.ok(Math.abs(position.x - dropped.x) <= 1 && Math.abs(position.y - dropped.y) <= 1, JSON.stringify({ position, dropped }));
    assert.equal((await header(app)).title, "Untitled graph");
  });
});

const examplePrompt = (app) => app.script('return document.getElementById("ai-starter-prompt").value');

test("Save writes a clean graph again; the AI starter's prompt is copied, and its example imports, again only as a copy", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const builtin = folderOfId(app, BUILTIN_ID);
    const revision = () => JSON.parse(readFileSync(join(builtin, "current.json"), "utf8")).revision;
    assert.equal(revision(), 1);
    await click(app, '#app [data-action="save-graph"]');
    await until(async () => (await toast(app)).text === "Saved on this computer.", { what: "the save notice" });
    assert.equal(revision(), 2);

    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="ai-starter"]');
    const starter = await dialogShowing(app, "Start with AI");
    assert.equal(starter.kicker, "GRAPH / AI STARTER");
    const shown = await app.script(`const area = document.getElementById("ai-starter-prompt");
      return { steps: [...document.querySelectorAll("#dialog-body ol li")].map((step) => step.innerHTML),
        label: area.labels[0].textContent, rows: area.rows, readOnly: area.readOnly, spellcheck: area.spellcheck };`);
    assert.deepEqual(shown, {
      steps: [
        "Copy the prompt below. It includes the schema and a fictional example.",
        "Paste it into your AI, replace the brief placeholders, and add your source material.",
        "Save the result as <b>graph.json</b> in a new folder. Include <b>assets/</b> only if real attachment files were supplied. Extract ZIPs first.",
        "Close this dialog, choose <b>Import graph</b>, and select that folder. Once the graph opens, explore and edit.",
      ],
      label: "Starter prompt, schema, and example",
      rows: 9,
      readOnly: true,
      spellcheck: false,
    });
    assert.ok(starter.text.startsWith("GRAPH / AI STARTERStart with AI×Use your preferred AI to draft a graph, then make it your own here."));
    assert.ok(starter.text.includes("A JSON-only graph is ready to use. You can add attachments later. This prompt works with your chosen AI; opening it does not send your graph or files anywhere."));
    const prompt = await examplePrompt(app);
    assert.equal(prompt, starterPrompt);

    const copyStatus = () => app.script('return document.getElementById("ai-copy-status").textContent');
    await click(app, '[data-action="copy-ai-prompt"]');
    await until(async () => (await copyStatus()) === "Copied. Paste into your AI and replace the brief placeholders.", { what: "the copy" });
    assert.equal(app.clipboardText(), prompt);

    // A clipboard that refuses: the whole prompt is selected instead.
    await app.script('navigator.clipboard.writeText = () => Promise.reject(new DOMException("Refused", "NotAllowedError"))');
    await click(app, '[data-action="copy-ai-prompt"]');
    await until(async () => (await copyStatus()).startsWith("Clipboard access is unavailable."), { what: "the fallback" });
    assert.equal(await copyStatus(), "Clipboard access is unavailable. The complete prompt is selected; press Ctrl+C or ⌘C to copy.");
    assert.deepEqual(await app.script(`const area = document.getElementById("ai-starter-prompt");
      return [document.activeElement === area, area.selectionStart, area.selectionEnd];`), [true, 0, prompt.length]);

    // The example, saved as a graph folder the way the steps say.
    const graphFolder = join(app.folder, "garden");
    mkdirSync(graphFolder);
    writeFileSync(join(graphFolder, "graph.json"), prompt.split(`${EXAMPLE_HEADING}\n\n`)[1]);
    await click(app, '#dialog-body [data-action="close-dialog"]');
    const title = starterExample.graph.title;
    app.answerDialog([graphFolder]);
    await click(app, '#app [data-action="open-graph"]');
    await until(async () => (await toast(app)).text === `Imported ${title}. Saved on this computer.`, { what: "the import notice" });
    assert.deepEqual(await header(app), { title, status: "Saved locally" });
    assert.deepEqual(projectOf(app, starterExample.graph.id).current.graph, starterExample);

    // Again: a copy only when the user says so.
    const copy = await importAgain(app, graphFolder, { copyOf: title });
    const copyTitle = `${title} (imported copy)`;
    assert.match(copy.current.graph.graph.id, UUID_GRAPH_ID);
    assert.equal((await header(app)).title, copyTitle);

    const library = folderTree(projectsFolder(app));
    await importAgain(app, graphFolder);
    assert.deepEqual(folderTree(projectsFolder(app)), library);
    assert.equal((await header(app)).title, copyTitle);
  });
});
