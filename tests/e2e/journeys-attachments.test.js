// Whole journeys with attached files in the real window, each on a fresh
// data folder, the scripted native dialogs answering as a user would:
// files attached to a graph never saved, copies saved without leaving the
// page, an audio recording with its transcript, a node deleted with its
// links. Screen first, then disk.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { assertNothingWritten, sha256, sleep, until, withApp } from "./harness.js";
import {
  attachToNewNode, click, closeDetails, dialogShowing, drawnCounts, folderOfId, header, libraryProjects, openDetails, openFirstCard,
  pageSettled, pdfRendered, pressPlay, pressPlayControl, projectsFolder, recordOf, savedRecord, toast,
} from "./editor-page.js";
import { RECORDING_WORDS, writeDocuments, writeRecording } from "./user-files.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const BUILTIN_ID = "graph-builtin-lakeshore";
const demoBytes = (id) => readFileSync(new URL(`../../demo/${demo.attachments.find((a) => a.id === id).path}`, import.meta.url));
const ATTACHED = "2 file(s) attached. Autosave will keep them on this computer.";
const AUDIO_ATTACHED = "Audio and transcript attached. Expand Transcript to follow playback.";
const APP_PAGE = "app://localhost/index.html";

const cardNames = (app) => app.script(`return [...document.querySelectorAll("#detail-support .attachment-card")]
  .map((card) => card.querySelector(".attachment-name").textContent);`);

const toggleCard = (app, id) => click(app, `#detail-support [data-action="toggle-attachment"][data-id="${id}"]`);

const demoGraphShown = (app) =>
  until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });

const attachmentsOfNode = (record, label) => {
  const node = record.graph.nodes.find((candidate) => candidate.label === label);
  return node.attachmentIds.map((id) => record.graph.attachments.find((attachment) => attachment.id === id));
};

// The bytes of the stored object behind an attachment of the library's
// project `id`.
const storedBytes = (app, id, record, attachmentId) => readFileSync(join(folderOfId(app, id), record.files[attachmentId]));

test("journey: files attached to a graph never saved make its project first, render in the viewer and leave their object when removed", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const { pdf, photo } = writeDocuments(app.folder);
    await attachToNewNode(app, demo.graph.title, "Résumé & photo", [pdf, photo]);
    await until(async () => (await toast(app)).text === ATTACHED, { what: "the files attached" });
    assert.equal((await toast(app)).error, false);
    assert.deepEqual(await cardNames(app), ["café résumé.pdf", "photo.jpg"]);

    const project = libraryProjects(app).find((candidate) => candidate.id !== BUILTIN_ID);
    const saved = await until(() => {
      const record = recordOf(app, project.id);
      return record?.graph.attachments.length === 2 ? record : null;
    }, { what: "the files saved" });
    const [pdfFile, photoFile] = attachmentsOfNode(saved, "Résumé & photo");
    assert.match(pdfFile.path, /^assets\/asset-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}-cafe-re-sume-\.pdf$/);
    assert.match(photoFile.path, /^assets\/asset-[0-9a-f-]{36}-photo\.jpg$/);
    assert.deepEqual([pdfFile.name, pdfFile.mime, photoFile.name, photoFile.mime], ["café résumé.pdf", "application/pdf", "photo.jpg", "image/jpeg"]);
    assert.ok(storedBytes(app, project.id, saved, pdfFile.id).equals(readFileSync(pdf)));
    assert.ok(storedBytes(app, project.id, saved, photoFile.id).equals(readFileSync(photo)));

    await closeDetails(app);
    const nodeId = saved.graph.nodes[0].id;
    await openFirstCard(app, nodeId);
    await pdfRendered(app);
    await click(app, '#preview-content [data-action="close-viewer"]');

    await openDetails(app, nodeId);
    await toggleCard(app, photoFile.id);
    await click(app, `#detail-support [data-action="remove-attachment"][data-id="${photoFile.id}"]`);
    const removed = await savedRecord(app, (record) => record.graph.attachments.length === 1, "the removal saved");
    assert.ok(recordOf(app, project.id, "previous.json").graph.attachments.some((a) => a.id === photoFile.id), "the previous revision keeps it");
    assert.deepEqual(removed.graph.attachments.map((attachment) => attachment.id), [pdfFile.id]);
    assert.equal(Object.hasOwn(removed.files, photoFile.id), false);
    assert.ok(storedBytes(app, project.id, saved, photoFile.id).equals(readFileSync(photo)), "the photo's stored object stays");
    assert.deepEqual(await cardNames(app), ["café résumé.pdf"]);
    await app.screenshot("end");
  });
});

// A user's Enter on the card's download link labelled `label` (the
// command that clicks waits for a navigation, and a download is none).
async function pressDownload(app, attachmentId, label) {
  const links = await app.driver.findElements(By.css(`#detail-support [data-sort-row="${attachmentId}"] a[download]`));
  for (const link of links) {
    if ((await link.getText()) === label) return link.sendKeys(Key.ENTER);
  }
  throw new Error(`no "${label}" on the card of ${attachmentId}`);
}

// Saves the card's file through its link where the save dialog answers,
// until the file written there holds the `expected` bytes (the download
// writes the file as the bytes arrive).
async function saveThroughLink(app, attachmentId, label, destination, expected) {
  app.answerDialog([destination]);
  await pressDownload(app, attachmentId, label);
  await until(() => existsSync(destination) && readFileSync(destination).equals(expected), { what: `${label} written in full` });
  assert.equal(await app.script("return location.href"), APP_PAGE);
}

// Attaches the recording and its transcript to the open node's details.
async function attachRecording(app, files) {
  app.answerDialog([files.transcript, files.audio]);
  await click(app, '#detail-support [data-action="add-audio-transcript"]');
  await until(async () => (await toast(app)).text === AUDIO_ATTACHED, { what: "the recording attached" });
}

test("journey: Save copy and Save transcript write where the save dialog answers, the page stays, Open opens no window, the close box ends", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await demoGraphShown(app);
    const out = (name) => join(app.folder, name);

    // A file of the library's project.
    await openDetails(app, "brigade-report");
    await toggleCard(app, "att-brigade-report");
    await saveThroughLink(app, "att-brigade-report", "Save copy", out("report.pdf"), demoBytes("att-brigade-report"));
    await click(app, '#detail-support [data-action="open-attachment"][data-id="att-brigade-report"]');
    await until(() => app.script('return document.getElementById("preview-dialog").open'), { what: "the file opened in the viewer" });
    await sleep(1000);
    assert.equal(app.windowCount(), 1);
    assert.equal(await app.script("return location.href"), APP_PAGE);
    await click(app, '#preview-content [data-action="close-viewer"]');
    await closeDetails(app);

    // A recording's transcript.
    const files = writeRecording(app.folder);
    await openDetails(app, "harriet-vosk");
    await attachRecording(app, files);
    const record = await savedRecord(app, (saved) => saved.graph.attachments.some((a) => a.mime === "audio/wav"), "the recording saved");
    const audio = record.graph.attachments.find((attachment) => attachment.mime === "audio/wav");
    await toggleCard(app, audio.id);
    await saveThroughLink(app, audio.id, "Save transcript", out("transcript-copy.json"), readFileSync(files.transcript));
    await closeDetails(app);

    // A file of a demonstration copy, still served from the page's own files.
    await click(app, '#app [data-action="new-graph"]');
    await dialogShowing(app, "Start a graph");
    await click(app, '[data-action="create-sample"]');
    await until(async () => (await header(app)).status === "Saved locally", { what: "the copy saved" });
    await openDetails(app, "boathouse");
    await toggleCard(app, "att-boathouse-summer");
    assert.match(await app.script('return document.querySelector("#detail-support a[download]").href'), /\/builtin\//);
    await saveThroughLink(app, "att-boathouse-summer", "Save copy", out("boathouse.jpg"), demoBytes("att-boathouse-summer"));
    assert.deepEqual(app.askedDialogs().filter((asked) => asked.kind === "save-file").map((asked) => asked.suggestedName),
      ["Fire brigade incident report.pdf", "transcript.json", demo.attachments.find((a) => a.id === "att-boathouse-summer").name]);
    await closeDetails(app);
    await app.screenshot("end");

    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
  });
});

// The words marked as spoken, in the order they were marked.
const recordSpokenWords = (app) =>
  app.script(`window.spokenWords = [];
    new MutationObserver(() => {
      const current = document.querySelector("#detail-support .transcript-word.is-current")?.textContent;
      if (current && window.spokenWords.at(-1) !== current) window.spokenWords.push(current);
    }).observe(document.getElementById("detail-support"), { subtree: true, attributes: true, attributeFilter: ["class"] });`);

const detailAudio = (app) => app.script('const audio = document.querySelector("#detail-support audio"); return { paused: audio.paused, time: audio.currentTime };');

test("journey: a recording with its transcript follows playback and seeks by word; a transcript of another recording is refused", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await demoGraphShown(app);
    const files = writeRecording(app.folder);
    await openDetails(app, "harriet-vosk");
    const before = recordOf(app, BUILTIN_ID);

    app.answerDialog([files.mismatched, files.audio]);
    await click(app, '#detail-support [data-action="add-audio-transcript"]');
    await until(async () => (await toast(app)).text.startsWith("Could not attach transcript:"), { what: "the refusal" });
    const shownAt = Date.now();
    assert.deepEqual(await toast(app), {
      text: "Could not attach transcript: This transcript belongs with pier.wav. Select that audio file.", error: true, visible: true,
    });
    await sleep(6000 - (Date.now() - shownAt));
    assert.equal((await toast(app)).visible, true, "the refusal is shown for 8 s");
    await until(async () => !(await toast(app)).visible, { timeout: 6000, what: "the refusal to go" });
    assert.ok(Date.now() - shownAt < 11000);
    assert.deepEqual(recordOf(app, BUILTIN_ID), before, "no new revision");

    await attachRecording(app, files);
    const record = await savedRecord(app, (saved) => saved.revision === before.revision + 1, "the recording saved");
    const audio = record.graph.attachments.find((attachment) => attachment.mime === "audio/wav");
    const transcript = record.graph.attachments.find((attachment) => attachment.id === audio.transcriptId);
    assert.deepEqual([transcript.mime, transcript.name], ["application/json", "transcript.json"]);
    const listed = [...record.graph.nodes, ...record.graph.edges].flatMap((item) => item.attachmentIds);
    assert.ok(listed.includes(audio.id) && !listed.includes(transcript.id), "no item lists the transcript");
    assert.equal(sha256(storedBytes(app, BUILTIN_ID, record, transcript.id)), sha256(readFileSync(files.transcript)));

    await toggleCard(app, audio.id);
    await click(app, "#detail-support .audio-transcript summary");
    await until(() => app.script(`return document.querySelectorAll("#detail-support .transcript-word").length === ${RECORDING_WORDS.length}`), {
      what: "the transcript's words",
    });
    await recordSpokenWords(app);
    await pressPlay(app, "#detail-support audio");
    const spoken = await until(async () => {
      const words = await app.script("return window.spokenWords");
      return words.length >= 3 ? words : null;
    }, { timeout: 20000, what: "three words marked in turn" });
    assert.deepEqual(spoken, RECORDING_WORDS.slice(RECORDING_WORDS.indexOf(spoken[0]), RECORDING_WORDS.indexOf(spoken[0]) + spoken.length));

    await pressPlayControl(app, "#detail-support audio");
    await until(async () => (await detailAudio(app)).paused, { what: "the recording paused" });
    await click(app, '#detail-support .transcript-word[data-word-index="4"]');
    await until(async () => Math.abs((await detailAudio(app)).time - 2.8) < 0.01, { what: "the word's start" });
    await sleep(1000);
    assert.deepEqual(await detailAudio(app), { paused: true, time: 2.8 });
    assert.equal(await app.script('return document.querySelector("#detail-support .transcript-word.is-current")?.textContent'), "early");
    await app.screenshot("end");
  });
});

test("journey: deleting a node with three links asks first; agreed, it goes with its links, points, own files and steps", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await demoGraphShown(app);
    const before = recordOf(app, BUILTIN_ID);
    const objects = readdirSync(join(folderOfId(app, BUILTIN_ID), "objects")).sort();
    await openDetails(app, "ottilie-brisk");

    await assertNothingWritten(projectsFolder(app), async () => {
      await click(app, '#detail-support [data-action="delete-node"]');
      assert.equal(await app.answerConfirm(false), "Delete Ottilie Brisk and its 3 links?");
    });
    assert.equal(await app.script('return document.getElementById("detail-dialog").open'), true);

    await click(app, '#detail-support [data-action="delete-node"]');
    await app.answerConfirm(true);
    const after = await savedRecord(app, (record) => record.revision === before.revision + 1, "the deletion saved");
    const links = before.graph.edges.filter((edge) => [edge.sourceId, edge.targetId].includes("ottilie-brisk")).map((edge) => edge.id);
    assert.equal(links.length, 3);
    const gone = new Set(["ottilie-brisk", ...links]);
    assert.deepEqual(after.graph.nodes.map((node) => node.id), before.graph.nodes.map((node) => node.id).filter((id) => id !== "ottilie-brisk"));
    assert.deepEqual(after.graph.edges.map((edge) => edge.id), before.graph.edges.map((edge) => edge.id).filter((id) => !gone.has(id)));
    for (const points of ["positions2d", "positions3d"]) {
      assert.deepEqual(after.graph.layout[points], before.graph.layout[points].filter((point) => point.id !== "ottilie-brisk"), points);
    }
    assert.deepEqual(after.graph.attachments.map((a) => a.id), before.graph.attachments.map((a) => a.id).filter((id) => id !== "att-brisk-statement"));
    assert.equal(Object.hasOwn(after.files, "att-brisk-statement"), false);
    const pointsAt = (step) => gone.has(step.id) || step.attachmentId === "att-brisk-statement";
    assert.ok(before.graph.navigation.steps.filter(pointsAt).length >= 2);
    assert.deepEqual(after.graph.navigation.steps, before.graph.navigation.steps.filter((step) => !pointsAt(step)));
    assert.deepEqual(recordOf(app, BUILTIN_ID, "previous.json").graph, before.graph);
    assert.deepEqual(readdirSync(join(folderOfId(app, BUILTIN_ID), "objects")).sort(), objects, "no stored object is removed");
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length - 1, { what: "the node gone from the drawing" });
    await app.screenshot("end");
  });
});
