// Files that are not what they say, or are gone from the library, in the
// real window: the attachment viewer and the detail dialog's cards show the
// viewer's text for each, never an empty PDF frame, a broken picture or
// the audio control's "Error"; a real PDF still renders.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { until, withApp } from "./harness.js";
import {
  attachPicked, click, closeDetails, dialogOpen, folderOfId, openDemoDetails, openDetails, pdfRendered,
} from "./editor-page.js";
import { silentWav } from "./user-files.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const BUILTIN_ID = "graph-builtin-lakeshore";
const NODE = "brigade-report";
const PREVIEW_FAILED = "This browser could not preview the file.";
const demoFile = (path) => new URL(`../../demo/assets/${path}`, import.meta.url);

// What each file a user may pick holds, by its name.
const FILES = {
  "page.pdf": "<!doctype html><html><body><h1>Not a PDF</h1></body></html>",
  "empty.pdf": "",
  "report.pdf": readFileSync(demoFile("documents/fire-brigade-incident-report.pdf")),
  "broken.png": "not a picture at all",
  "broken.wav": "RIFF and nothing more",
  "empty.png": "",
  "gone.wav": silentWav(1),
};

// Attaches the files of these names, written into the test's folder, to
// the details of NODE on the demonstration graph; answers the saved record.
async function attachToNode(app, names) {
  await openDemoDetails(app, NODE);
  const paths = names.map((name) => join(app.folder, name));
  names.forEach((name, index) => writeFileSync(paths[index], FILES[name]));
  return attachPicked(app, BUILTIN_ID, paths, demo.attachments.length);
}

const idOf = (record, name) => record.graph.attachments.find((attachment) => attachment.name === name).id;

// What the viewer shows of the file: its line, or whether its frame has the
// file.
const viewerShows = (app) =>
  app.script(`const content = document.getElementById("preview-content");
    return { line: content.querySelector(".viewer-body .viewer-file")?.textContent.trim() ?? null,
      frame: content.querySelector(".viewer-pdf")?.getAttribute("src") ?? null };`);

async function openInViewer(app, attachmentId) {
  const card = `#detail-support [data-sort-row="${attachmentId}"]`;
  await click(app, `${card} .attachment-toggle`);
  await click(app, `${card} [data-action="open-attachment"]`);
  await until(() => dialogOpen(app, "preview-dialog"), { what: "the viewer" });
}

async function closeViewer(app) {
  await click(app, '#preview-content [data-action="close-viewer"]');
  await until(async () => !(await dialogOpen(app, "preview-dialog")), { what: "the viewer to close" });
}

test("a file given as a PDF that is none shows the viewer's text; a real PDF renders", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const record = await attachToNode(app, ["page.pdf", "empty.pdf", "report.pdf"]);
    assert.equal(record.graph.attachments.find((attachment) => attachment.name === "page.pdf").mime, "application/pdf");

    for (const name of ["page.pdf", "empty.pdf"]) {
      await openInViewer(app, idOf(record, name));
      assert.deepEqual(await until(async () => {
        const shown = await viewerShows(app);
        return shown.line ? shown : null;
      }, { what: `the viewer's text for ${name}` }), { line: PREVIEW_FAILED, frame: null }, name);
      await closeViewer(app);
    }

    await openInViewer(app, idOf(record, "report.pdf"));
    await pdfRendered(app);
    const shown = await viewerShows(app);
    assert.equal(shown.line, null);
    assert.ok(shown.frame.startsWith(await app.script("return window.pelorinShell.mediaOrigin")));
  });
});

test("the detail dialog's cards show the viewer's text for pictures and sounds that are broken, empty or gone", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const names = ["broken.png", "empty.png", "broken.wav", "gone.wav"];
    const record = await attachToNode(app, names);
    // The stored sound goes from the library behind the window's back; the
    // page still lists it. (A picture once shown stays in the page's own
    // list of images, gone or not.)
    rmSync(join(folderOfId(app, BUILTIN_ID), record.files[idOf(record, "gone.wav")]));
    await closeDetails(app);
    await openDetails(app, NODE);

    for (const name of names) await click(app, `#detail-support [data-sort-row="${idOf(record, name)}"] .attachment-toggle`);
    const cards = await until(async () => {
      const shown = await app.script(`return arguments[0].map((id) => {
        const content = document.querySelector('#detail-support [data-sort-row="' + id + '"] .attachment-content');
        const line = content.querySelector("p.attachment-missing")?.textContent ?? null;
        return { media: content.querySelectorAll("img, audio").length, line };
      });`, names.map((name) => idOf(record, name)));
      return shown.every((card) => card.line !== null) ? shown : null;
    }, { what: "each card's text" });
    assert.deepEqual(cards, names.map(() => ({ media: 0, line: PREVIEW_FAILED })));
    await app.screenshot("cards");
  });
});
