// The detail dialog in the real window, with the scripted file picker:
// attached files saved under safe paths, reordered by keys, opened in the
// viewer, copied under their display names and removed; an audio file with
// its transcript and player; a node's connections, which save its form
// first; an audio file whose name has decomposed accents; a link and a
// node deleted after the question; what closes the dialog and what does
// not.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { until, withApp } from "./harness.js";
import {
  allSaved, choose, click, clickAt, dialogOpen, drawnCounts, nothingSaved, openDetails, pageSettled, projectFolder, readProjectRecord,
  savedRecord, toast, typeInto,
} from "./editor-page.js";
import { silentWav } from "./user-files.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));

const transcript = (audio) => JSON.stringify({
  format: "aurelite.audio-transcript", schemaVersion: 1, timeUnit: "milliseconds", displayName: "Harbour statement",
  audio, durationMs: 1000,
  passages: [{ text: "All quiet.", startMs: 0, endMs: 900, words: [{ text: "All", startOffset: 0, endOffset: 3, startMs: 0, endMs: 300 }] }],
});

const cards = (app) => app.script(`return [...document.querySelectorAll("#detail-support .attachment-card")]
  .map((card) => card.querySelector(".attachment-name").textContent);`);

const nodeOf = (record, label) => record.graph.nodes.find((node) => node.label === label);
const attachmentsOf = (record, node) => node.attachmentIds.map((id) => record.graph.attachments.find((attachment) => attachment.id === id));

test("files attach under safe paths, reorder by keys, save under their names and go; audio comes with its transcript", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    await click(app, "#add-node-tool");
    await typeInto(app, '#editor-form input[name="label"]', "Harbour <crane>");
    await click(app, '#editor-dialog button[type="submit"]');
    await until(() => dialogOpen(app, "detail-dialog"), { what: "the new node's detail dialog" });
    assert.equal(await app.script('return document.querySelector("#detail-dialog h2").textContent'), "Edit Harbour <crane>");
    const added = await savedRecord(app, (record) => nodeOf(record, "Harbour <crane>"), "the new node saved");

    const pdf = join(app.folder, "café résumé.pdf");
    const notes = join(app.folder, "notes.");
    writeFileSync(pdf, "%PDF-1.4 not really");
    writeFileSync(notes, "plain notes");
    app.answerDialog([pdf, notes]);
    // What is typed in the form survives the redraws of the files.
    await typeInto(app, '#detail-form textarea[name="notes"]', "Seen at dawn");
    await click(app, '#detail-support [data-action="add-file"]');
    await until(async () => (await toast(app)).text === "2 file(s) attached. Autosave will keep them on this computer.", { what: "the notice" });
    assert.equal(await app.script('return document.querySelector("#detail-form textarea[name=notes]").value'), "Seen at dawn");
    const attached = await savedRecord(app, (record) => nodeOf(record, "Harbour <crane>").attachmentIds.length === 2, "the files saved");
    assert.equal(attached.revision, added.revision + 1, "a saved, unchanged graph is not written again before the pick");
    const [pdfAttachment, notesAttachment] = attachmentsOf(attached, nodeOf(attached, "Harbour <crane>"));
    assert.match(pdfAttachment.path, /^assets\/asset-[0-9a-f-]{36}-cafe-re-sume-\.pdf$/);
    assert.match(notesAttachment.path, /^assets\/asset-[0-9a-f-]{36}-notes$/);
    assert.deepEqual([pdfAttachment.name, pdfAttachment.mime, notesAttachment.name], ["café résumé.pdf", "application/pdf", "notes."]);
    assert.ok(attached.files[pdfAttachment.id] && attached.files[notesAttachment.id]);
    assert.deepEqual(await cards(app), ["café résumé.pdf", "notes."]);

    // Arrow Down on the first handle moves it one place; the focus follows.
    await app.driver.findElement(By.css("#detail-support .attachment-card [data-sort-handle]")).sendKeys(Key.ARROW_DOWN);
    assert.deepEqual(await cards(app), ["notes.", "café résumé.pdf"]);
    assert.equal(await app.script('return document.activeElement.getAttribute("aria-label")'), "Reorder attachment 2: café résumé.pdf");
    assert.equal((await toast(app)).text, "Attachment order saved.");
    await savedRecord(app, (record) => nodeOf(record, "Harbour <crane>").attachmentIds[0] === notesAttachment.id, "the new order saved");

    // "Save copy" offers the display name in the save dialog.
    const copy = join(app.folder, "copy.pdf");
    app.answerDialog([copy]);
    await click(app, `#detail-support [data-action="toggle-attachment"][data-id="${pdfAttachment.id}"]`);
    // By the keyboard: the command that clicks an element waits for a
    // navigation, and a download is none.
    await app.driver.findElement(By.css(`#detail-support [data-sort-row="${pdfAttachment.id}"] a[download]`)).sendKeys(Key.ENTER);
    await until(() => existsSync(copy) && readFileSync(copy, "utf8") === "%PDF-1.4 not really", { what: "the saved copy" });
    assert.deepEqual(app.askedDialogs().at(-1), { kind: "save-file", title: "Save file", suggestedName: "café résumé.pdf" });
    assert.equal(await app.script("return location.href"), "app://localhost/index.html");

    // "Open ↗" shows the file in the attachment viewer, over the dialog.
    await click(app, `#detail-support [data-action="open-attachment"][data-id="${pdfAttachment.id}"]`);
    await until(() => dialogOpen(app, "preview-dialog"), { what: "the attachment viewer" });
    assert.equal(await app.script('return document.querySelector("#preview-content h2").textContent'), "café résumé.pdf");
    await click(app, '#preview-content [data-action="close-viewer"]');
    await until(async () => !(await dialogOpen(app, "preview-dialog")), { what: "the viewer to close" });
    assert.equal(await dialogOpen(app, "detail-dialog"), true);

    await click(app, `#detail-support [data-action="toggle-attachment"][data-id="${notesAttachment.id}"]`);
    await click(app, `#detail-support [data-action="remove-attachment"][data-id="${notesAttachment.id}"]`);
    const removed = await savedRecord(app, (record) => nodeOf(record, "Harbour <crane>").attachmentIds.length === 1, "the removal saved");
    assert.equal(removed.graph.attachments.some((attachment) => attachment.id === notesAttachment.id), false);
    assert.equal(Object.hasOwn(removed.files, notesAttachment.id), false);

    // An audio file under another name than its transcript's: nothing changes.
    const wav = silentWav(1);
    writeFileSync(join(app.folder, "statement.wav"), wav);
    writeFileSync(join(app.folder, "other.wav"), wav);
    writeFileSync(join(app.folder, "transcript.json"), transcript({ file: "statement.wav", bytes: wav.length }));
    await allSaved(app);
    app.answerDialog([join(app.folder, "transcript.json"), join(app.folder, "other.wav")]);
    await click(app, '#detail-support [data-action="add-audio-transcript"]');
    await until(async () => (await toast(app)).text.startsWith("Could not attach transcript:"), { what: "the refusal" });
    assert.deepEqual(await toast(app), {
      text: "Could not attach transcript: This transcript belongs with statement.wav. Select that audio file.", error: true, visible: true,
    });
    const shown = Date.now();
    await nothingSaved(app, removed.revision);
    await until(async () => !(await toast(app)).visible, { timeout: 12000, what: "the refusal to go" });
    assert.ok(Date.now() - shown > 6000, "the refusal stays longer than a notice");

    app.answerDialog([join(app.folder, "transcript.json"), join(app.folder, "statement.wav")]);
    await click(app, '#detail-support [data-action="add-audio-transcript"]');
    await until(async () => (await toast(app)).text === "Audio and transcript attached. Expand Transcript to follow playback.", { what: "the notice" });
    const withAudio = await savedRecord(app, (record) => nodeOf(record, "Harbour <crane>").attachmentIds.length === 2, "the audio saved");
    const audio = attachmentsOf(withAudio, nodeOf(withAudio, "Harbour <crane>"))[1];
    assert.deepEqual([audio.name, audio.mime], ["Harbour statement", "audio/wav"]);
    const stored = withAudio.graph.attachments.find((attachment) => attachment.id === audio.transcriptId);
    assert.deepEqual([stored.name, stored.mime], ["transcript.json", "application/json"]);
    assert.deepEqual(await cards(app), ["café résumé.pdf", "Harbour statement"]);
    // The audio card plays the file and follows its transcript.
    await click(app, `#detail-support [data-action="toggle-attachment"][data-id="${audio.id}"]`);
    const card = `#detail-support [data-sort-row="${audio.id}"]`;
    await click(app, `${card} .audio-transcript summary`);
    const player = await until(() => app.script(`const card = document.querySelector(arguments[0]);
      const words = [...card.querySelectorAll(".transcript-word")].map((word) => word.textContent);
      return words.length > 0 && { audio: card.querySelector(".audio-player audio")?.src.startsWith(window.pelorinShell.mediaOrigin), words,
        replace: [...card.querySelectorAll("button")].some((button) => button.textContent === "Replace transcript") };`, card),
    { what: "the audio card's player with its transcript" });
    assert.deepEqual(player, { audio: true, words: ["All"], replace: true });
  });
});

test("an audio file whose name came with decomposed accents is attached with its transcript, which names it composed", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    const node = demo.nodes[0];
    await openDetails(app, node.id);
    await allSaved(app);

    // As a folder copied from another system names it.
    const audioFile = join(app.folder, "Entretien a\u0300 Zu\u0308rich.wav");
    const wav = silentWav(1);
    writeFileSync(audioFile, wav);
    writeFileSync(join(app.folder, "transcript.json"), transcript({ file: "Entretien \u00e0 Z\u00fcrich.wav", bytes: wav.length }));
    app.answerDialog([join(app.folder, "transcript.json"), audioFile]);
    await click(app, '#detail-support [data-action="add-audio-transcript"]');
    await until(async () => (await toast(app)).text === "Audio and transcript attached. Expand Transcript to follow playback.", { what: "the notice" });

    const saved = await savedRecord(app, (record) => nodeOf(record, node.label).attachmentIds.length === node.attachmentIds.length + 1, "the audio saved");
    const audio = attachmentsOf(saved, nodeOf(saved, node.label)).at(-1);
    assert.equal(audio.name, "Harbour statement");
    assert.match(audio.path, /-Entretien-a-Zu-rich\.wav$/);
    assert.ok(audio.transcriptId, "the audio names its transcript");
    assert.deepEqual(readFileSync(join(projectFolder(app), saved.files[audio.id])), wav);
  });
});

// Presses the detail dialog's delete button twice: the declined question
// leaves the dialog open and writes no new revision; the agreed one deletes.
async function deleteAfterQuestion(app, action, text) {
  const answer = async (agree) => {
    await click(app, `#detail-support [data-action="${action}"]`);
    assert.equal(await app.answerConfirm(agree), text);
  };
  await allSaved(app);
  const { revision } = readProjectRecord(app, "current.json");
  await answer(false);
  await nothingSaved(app, revision);
  assert.equal(await dialogOpen(app, "detail-dialog"), true);
  await answer(true);
}

test("a node's connections save its form first; a link, then a node with its three links, is deleted only after the question is agreed to", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    await click(app, '.canvas-tools [data-action="add-edge"]');
    await choose(app, '#editor-form select[name="typeId"]', demo.edgeTypes[0].id);
    await click(app, '#editor-dialog button[type="submit"]');
    await savedRecord(app, (record) => record.graph.edges.length === demo.edges.length + 1, "the link saved");
    await until(() => dialogOpen(app, "detail-dialog"), { what: "the link's detail dialog" });

    await deleteAfterQuestion(app, "delete-edge", "Delete this relationship?");
    const deleted = await savedRecord(app, (record) => record.graph.edges.length === demo.edges.length, "the deletion saved");
    assert.deepEqual(deleted.graph.edges.map((edge) => edge.id), demo.edges.map((edge) => edge.id));
    assert.equal(await dialogOpen(app, "detail-dialog"), false);
    await until(async () => (await drawnCounts(app)).edges === demo.edges.length, { what: "the link gone from the drawing" });

    // A node with three links, opened from its preview.
    const node = demo.nodes.find((candidate) => candidate.id === "oil-sheen");
    const links = demo.edges.filter((edge) => edge.sourceId === node.id || edge.targetId === node.id);
    assert.equal(links.length, 3);
    const openNodeDetails = async () => {
      await click(app, `#entity-list [data-select-node="${node.id}"]`);
      await click(app, '.preview-hub [data-action="open-details"]');
      await until(() => dialogOpen(app, "detail-dialog"), { what: "the node's detail dialog" });
    };
    await openNodeDetails();

    // Its connections submit the form first: a blank name keeps the node's
    // dialog with the message; a valid one is saved, and the link becomes
    // the selection, whose details its preview opens.
    const heading = () => app.script('return document.querySelector("#detail-dialog h2").textContent');
    await allSaved(app);
    await typeInto(app, '#detail-form input[name="label"]', "   ", { clear: true });
    await click(app, '#detail-support [data-action="add-edge"]');
    assert.equal(await app.script('return document.querySelector("#detail-form .form-error").textContent'), "Give this node a name.");
    await nothingSaved(app, deleted.revision);
    assert.deepEqual([await heading(), await dialogOpen(app, "editor-dialog")], [`Edit ${node.label}`, false]);
    const renamed = "Sheen <on the lake>";
    await typeInto(app, '#detail-form input[name="label"]', renamed, { clear: true });
    await click(app, `#detail-support [data-select-edge="${links[0].id}"]`);
    await savedRecord(app, (record) => nodeOf(record, renamed)?.id === node.id, "the new name saved on the way");
    await until(async () => !(await dialogOpen(app, "detail-dialog")), { what: "the saved form's dialog to close" });
    await click(app, '.preview-hub [data-action="open-details"]');
    const linkType = demo.edgeTypes.find((type) => type.id === links[0].typeId);
    await until(async () => (await heading()) === `Edit ${linkType.label}`, { what: "the link's detail dialog" });
    await click(app, '#detail-dialog [data-action="close-detail"]');
    await until(async () => !(await dialogOpen(app, "detail-dialog")), { what: "the detail dialog to close" });

    await openNodeDetails();
    await deleteAfterQuestion(app, "delete-node", `Delete ${renamed} and its 3 links?`);
    const gone = await savedRecord(app, (record) => !record.graph.nodes.some((candidate) => candidate.id === node.id), "the node's deletion saved");
    const removedIds = new Set([node.id, ...links.map((link) => link.id)]);
    assert.deepEqual(gone.graph.edges.map((edge) => edge.id), demo.edges.filter((edge) => !removedIds.has(edge.id)).map((edge) => edge.id));
    assert.equal(gone.graph.layout.positions2d.some((point) => point.id === node.id), false);
    for (const id of node.attachmentIds) {
      assert.equal(gone.graph.attachments.some((attachment) => attachment.id === id), false, id);
      assert.equal(Object.hasOwn(gone.files, id), false, id);
    }
    const stepTargets = gone.graph.navigation.steps.map((step) => step.id);
    assert.equal(stepTargets.some((id) => removedIds.has(id)), false);
    assert.ok(gone.graph.navigation.steps.length < demo.navigation.steps.length);
  });
});

// The detail dialog's box, its head, its resize button, how far its
// content scrolls and the state of a move or resize.
const detailDialog = (app) =>
  app.script(`const dialog = document.getElementById("detail-dialog");
    const box = dialog.getBoundingClientRect();
    const head = dialog.querySelector(".dialog-head h2")?.getBoundingClientRect() ?? box;
    const resize = dialog.querySelector(".dialog-resize")?.getBoundingClientRect() ?? box;
    const content = document.getElementById("detail-content");
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, open: dialog.open,
      dragging: dialog.matches(".dialog-dragging, .dialog-resizing"), moved: dialog.matches(".dialog-positioned"),
      resized: dialog.matches(".dialog-resized"), overflow: content.scrollHeight - content.clientHeight, scrolled: content.scrollTop,
      head: { x: Math.round(head.left + 10), y: Math.round(head.top + head.height / 2) },
      resize: { x: Math.round(resize.left + resize.width / 2), y: Math.round(resize.top + resize.height / 2),
        fromRight: box.right - resize.right, fromBottom: box.bottom - resize.bottom } };`);

// A user's drag from `from` to `to` with the left button, in a few steps;
// answers the dialog once the drag has ended and `ended` holds for it, or
// the dialog has closed.
async function dragDialog(app, from, to, ended) {
  let actions = app.driver.actions({ async: true }).move(from).press();
  for (const share of [0.25, 0.5, 0.75, 1]) {
    actions = actions.move({ x: Math.round(from.x + (to.x - from.x) * share), y: Math.round(from.y + (to.y - from.y) * share) });
  }
  await actions.release().perform();
  return until(async () => {
    const dialog = await detailDialog(app);
    return !dialog.open || (!dialog.dragging && ended(dialog)) ? dialog : null;
  }, { what: "the drag of the detail dialog to end" });
}

// The detail dialog once its content is scrolled to `top`.
async function scrollDetails(app, top) {
  await app.script('document.getElementById("detail-content").scrollTop = arguments[0];', top);
  return until(async () => {
    const dialog = await detailDialog(app);
    return dialog.scrolled === top ? dialog : null;
  }, { what: `the details scrolled to ${top}` });
}

test("a click in the detail dialog's padding and the end of a move or resize keep it and what was typed; its backdrop closes it", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    const node = demo.nodes[0];
    const label = '#detail-form input[name="label"]';
    const typed = () => app.script("return document.querySelector(arguments[0])?.value ?? null", label);
    await openDetails(app, node.id);
    await typeInto(app, label, "Renamed in the dialog", { clear: true });

    // 6 px inside the dialog's left edge, halfway down: its padding.
    let dialog = await detailDialog(app);
    await clickAt(app, { x: dialog.left + 6, y: (dialog.top + dialog.bottom) / 2 });
    assert.deepEqual([await dialogOpen(app, "detail-dialog"), await typed()], [true, "Renamed in the dialog"], "a click in the padding");

    // The long details scroll; their resize button stays in the dialog's
    // bottom-right corner, and a drag of it by the pointer (no scroll bar
    // taking the press) makes the dialog larger. It grows about its centre,
    // so the drag ends with the pointer outside its box.
    const { width, height } = await app.script("return { width: innerWidth, height: innerHeight }");
    assert.ok(dialog.overflow > 200, `the details are longer than the dialog (${dialog.overflow})`);
    dialog = await scrollDetails(app, 300);
    assert.ok(dialog.resize.fromRight >= 0 && dialog.resize.fromRight < 6 && dialog.resize.fromBottom >= 0 && dialog.resize.fromBottom < 6,
      `the resize button in the corner (${dialog.resize.fromRight}, ${dialog.resize.fromBottom})`);
    const before = dialog;
    dialog = await dragDialog(app, dialog.resize, { x: width - 2, y: height - 2 }, (resized) => resized.resized);
    assert.deepEqual([dialog.open, await typed()], [true, "Renamed in the dialog"], "the end of a resize");
    assert.ok(dialog.right - dialog.left > before.right - before.left + 100, `the dialog grew (${before.left}-${before.right} to ${dialog.left}-${dialog.right})`);
    assert.ok(dialog.bottom - dialog.top >= before.bottom - before.top, "no shorter");
    assert.ok(width - 2 > dialog.right && height - 2 > dialog.bottom, "the resize ends outside the dialog");

    // Moved by its head, scrolled back into view, past the window's right
    // edge: the dialog stops inside the window, so the drag ends with the
    // pointer outside its box.
    const stoppedInside = (moved) => moved.moved && Math.round(width - moved.right) === 8;
    dialog = await scrollDetails(app, 0);
    dialog = await dragDialog(app, dialog.head, { x: width - 2, y: dialog.head.y }, stoppedInside);
    assert.deepEqual([dialog.open, await typed()], [true, "Renamed in the dialog"], "the end of a move");
    assert.ok(width - 2 > dialog.right, `the move ends outside the dialog (${dialog.right})`);

    await click(app, '#detail-dialog button[type="submit"]');
    const saved = await savedRecord(app, (record) => record.graph.nodes.find((item) => item.id === node.id).label === "Renamed in the dialog",
      "the typed name saved");

    // A click on the backdrop closes the dialog and leaves its edit unsaved.
    await openDetails(app, node.id);
    await typeInto(app, label, "Never saved", { clear: true });
    dialog = await detailDialog(app);
    await clickAt(app, { x: Math.round(dialog.left / 2), y: Math.round((dialog.top + dialog.bottom) / 2) });
    assert.equal(await dialogOpen(app, "detail-dialog"), false);
    await nothingSaved(app, saved.revision);
  });
});
