// "Save copy" in the real window, with files the test makes: the copy
// written where the scripted save dialog answers is the attached file byte
// for byte, also over a file already there; a copy cut off, refused or
// aimed at a folder that is not there leaves nothing under the chosen name,
// keeps what was there and says why in the page's notice.
import { test } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { until, withApp } from "./harness.js";
import { attachPicked, click, folderOfId, openDemoDetails, toast } from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const BUILTIN_ID = "graph-builtin-lakeshore";
const NODE = "brigade-report";
const MIB = 1024 * 1024;
const demoPdf = readFileSync(new URL("../../demo/assets/documents/fire-brigade-incident-report.pdf", import.meta.url));

// A real PDF followed by `size` bytes in all of random bytes, so that any
// byte lost, doubled or moved shows in the copy.
function writePdf(folder, name, size) {
  const path = join(folder, name);
  writeFileSync(path, Buffer.concat([demoPdf, randomBytes(size - demoPdf.length)]));
  return path;
}

// Attaches the picked files to the open details of NODE; answers each
// attachment with the stored object behind it, by the file's name.
async function attach(app, paths) {
  const record = await attachPicked(app, BUILTIN_ID, paths, demo.attachments.length);
  const added = record.graph.attachments.slice(-paths.length);
  return Object.fromEntries(added.map((attachment) => [attachment.name, {
    id: attachment.id,
    stored: join(folderOfId(app, BUILTIN_ID), record.files[attachment.id]),
  }]));
}

// The user opens the attachment's card and presses Enter on "Save copy"
// (the command that clicks waits for a navigation, and a download is none).
async function pressSaveCopy(app, attachmentId) {
  const card = `#detail-support [data-sort-row="${attachmentId}"]`;
  const toggle = `${card} .attachment-toggle`;
  const expanded = await app.script("return document.querySelector(arguments[0]).getAttribute('aria-expanded')", toggle);
  if (expanded !== "true") await click(app, toggle);
  await app.driver.findElement(By.css(`${card} a[download]`)).sendKeys(Key.ENTER);
}

const entries = (folder) => readdirSync(folder).sort();

const failureNotice = (app, text) =>
  until(async () => {
    const shown = await toast(app);
    return shown.visible && shown.text.startsWith(text) ? shown : null;
  }, { timeout: 30000, what: `the notice "${text}…"` });

// The details of NODE open on the demonstration graph; answers a folder for
// the files to pick and one to save copies in.
async function detailsWithFolders(app) {
  await openDemoDetails(app, NODE);
  const folders = { picked: join(app.folder, "picked"), saved: join(app.folder, "saved") };
  Object.values(folders).forEach((folder) => mkdirSync(folder));
  return folders;
}

test("Save copy writes the attached file byte for byte where the save dialog answers, also over a file there", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    // Under the whole-body limit of the media origin, and above it.
    const sizes = { "report 12 MB.pdf": 12 * MIB, "report 20 MB.pdf": 20 * 1000 * 1000 };
    const paths = Object.entries(sizes).map(([name, size]) => writePdf(picked, name, size));
    const files = await attach(app, paths);

    for (const [index, name] of Object.keys(sizes).entries()) {
      const destination = join(saved, `copy ${index}.pdf`);
      // The second copy replaces a file the user agreed to overwrite.
      if (index > 0) writeFileSync(destination, "an older copy");
      app.answerDialog([destination]);
      await pressSaveCopy(app, files[name].id);
      await until(() => existsSync(destination) && readFileSync(destination).equals(readFileSync(files[name].stored)),
        { timeout: 60000, what: `the copy of ${name} in full` });
      assert.ok(readFileSync(destination).equals(readFileSync(paths[index])), `${name}: the picked file's bytes`);
    }
    assert.deepEqual(entries(saved), ["copy 0.pdf", "copy 1.pdf"], "no temporary file is left beside the copies");
    assert.deepEqual(app.askedDialogs().filter((asked) => asked.kind === "save-file").map((asked) => asked.suggestedName),
      Object.keys(sizes));
    assert.equal((await toast(app)).error, false);
  });
});

test("a copy cut off, refused or aimed at a missing folder leaves nothing under its name, keeps the file there and says why", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    const paths = ["cut.pdf", "refused.pdf", "lost.pdf"].map((name) => writePdf(picked, name, 12 * MIB));
    const files = await attach(app, paths);
    const destination = join(saved, "copy.pdf");
    writeFileSync(destination, "the copy from last week");

    // Cut off: the stored file loses its end while the save dialog is open,
    // after the media origin has promised all of its length and before the
    // web view reads the body.
    app.holdDialog([destination]);
    await pressSaveCopy(app, files["cut.pdf"].id);
    await until(() => app.askedDialogs().some((asked) => asked.kind === "save-file"), { what: "the save dialog" });
    truncateSync(files["cut.pdf"].stored, 4096);
    app.releaseDialog();
    assert.deepEqual(await failureNotice(app, "Could not save cut.pdf: "),
      { text: "Could not save cut.pdf: Connection terminated unexpectedly", error: true, visible: true });
    assert.deepEqual(entries(saved), ["copy.pdf"]);
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week");

    // Refused: the stored file is gone, so the origin answers 404 and no
    // save dialog opens.
    rmSync(files["refused.pdf"].stored);
    const asked = app.askedDialogs().length;
    await pressSaveCopy(app, files["refused.pdf"].id);
    const refused = await failureNotice(app, "Could not save refused.pdf: ");
    assert.deepEqual(refused, { text: "Could not save refused.pdf: the file was not sent (404 Not Found)", error: true, visible: true });
    assert.equal(app.askedDialogs().length, asked);

    // The chosen folder is gone by the time the copy would be written.
    app.answerDialog([join(saved, "removed folder", "copy.pdf")]);
    await pressSaveCopy(app, files["lost.pdf"].id);
    const lost = await failureNotice(app, "Could not save lost.pdf: ");
    assert.deepEqual(lost, { text: "Could not save lost.pdf: No such file or directory (os error 2)", error: true, visible: true });

    assert.deepEqual(entries(saved), ["copy.pdf"], "nothing but the file that was there");
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week");
    assert.equal(await app.script("return location.href"), "app://localhost/index.html");
  });
});
