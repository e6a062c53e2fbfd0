// "Save copy" in the real window, with the demonstration's recordings and
// files the test makes: the copy written where the scripted save dialog
// answers is the stored file byte for byte, audio and video too, also over
// a file already there, whose permissions it keeps, and however long the
// dialog stays open; a copy that is only part of the file, refused or aimed
// at a folder that is not there leaves nothing under the chosen name, keeps
// what was there and says why in the page's notice. The window does not
// close while a copy runs, even once the page's web process has ended after
// a close was asked. A picture held in the page itself is saved whole
// from the web view's context menu, offered under a name made from its
// type, and a disk too small for it keeps what it held. A copy whose
// network process ends (killed here, as a crash would) says so and leaves
// nothing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import { runCommands, until, withApp } from "./harness.js";
import {
  attachPicked, closeDetails, folderOfId, openDemoDetails, openDetails, pageSettled, pressSaveCopy, recordOf, toast,
} from "./editor-page.js";
import { originConnections } from "./media-sockets.js";
import { largePng, pngBytes } from "./user-files.js";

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

// The demonstration's recorded statement and its film, longer than a
// player's 1 MiB window, with the node that holds each and the stored file.
const RECORDINGS = [
  { node: "ottilie-brisk", id: "att-brisk-statement", name: "Ottilie Brisk, statement.mp3" },
  { node: "oil-sheen", id: "att-shore-film", name: "Shoreline survey film.mp4" },
];
const storedFile = (app, id) => join(folderOfId(app, BUILTIN_ID), recordOf(app, BUILTIN_ID).files[id]);

// A connection to the origin that sends nothing; `closed` once the origin
// has closed it.
function connectionClosedByServer(origin) {
  const { hostname, port } = new URL(origin);
  const watch = { closed: false };
  const socket = connect({ host: hostname, port: Number(port) });
  socket.on("error", () => {});
  socket.on("close", () => { watch.closed = true; });
  return watch;
}

// Compared byte for byte only once the length is whole, since the copy is
// polled while it grows.
const sameBytes = (path, stored) =>
  existsSync(path) && statSync(path).size === statSync(stored).size && readFileSync(path).equals(readFileSync(stored));

// Empties the page's notice, so that the next one shown can be told apart.
const clearNotice = (app) => app.script('document.getElementById("toast").textContent = ""; return null;');

// Reads the page's count of running downloads as the shell tells it, into
// `window.downloadsRunning`, from now on.
const followRunningDownloads = (app) =>
  app.asyncScript(`const done = arguments[arguments.length - 1];
    window.downloadsRunning = null;
    window.pelorinShell.listen("downloads-running", ({ count }) => { window.downloadsRunning = count; }).then(() => done(null));`);

const WAIT_NOTICE = { text: "Wait for the current operation to finish before closing.", error: true, visible: true };

// The close guard's answer to a request made by `request`: the notice is
// cleared first, so that the one that comes is this request's.
async function refusedClose(app, request) {
  await clearNotice(app);
  request();
  const shown = await until(async () => {
    const notice = await toast(app);
    return notice.text ? notice : null;
  }, { what: "the close guard's notice" });
  assert.deepEqual(shown, WAIT_NOTICE);
  assert.equal(app.windowCount(), 1);
  assert.equal(app.exitStatus, null);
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
      await until(() => sameBytes(destination, files[name].stored),
        { timeout: 60000, what: `the copy of ${name} in full` });
      assert.ok(readFileSync(destination).equals(readFileSync(paths[index])), `${name}: the picked file's bytes`);
    }
    assert.deepEqual(entries(saved), ["copy 0.pdf", "copy 1.pdf"], "no temporary file is left beside the copies");
    assert.deepEqual(app.askedDialogs().filter((asked) => asked.kind === "save-file").map((asked) => asked.suggestedName),
      Object.keys(sizes));
    assert.equal((await toast(app)).error, false);
  });
});

test("Save copy of the demonstration's recorded statement and film writes every byte, and keeps the permissions of the file it replaces", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await openDemoDetails(app, RECORDINGS[0].node);
    const saved = join(app.folder, "saved");
    mkdirSync(saved);
    for (const [index, recording] of RECORDINGS.entries()) {
      if (index > 0) {
        await closeDetails(app);
        await openDetails(app, recording.node);
      }
      const stored = storedFile(app, recording.id);
      assert.ok(statSync(stored).size > MIB, `${recording.name} is longer than a player's window`);
      const destination = join(saved, recording.name);
      // The film replaces a private older copy, which stays private.
      if (index > 0) {
        writeFileSync(destination, "an older copy");
        chmodSync(destination, 0o600);
      }
      app.answerDialog([destination]);
      await pressSaveCopy(app, recording.id);
      await until(() => sameBytes(destination, stored), { timeout: 60000, what: `the whole of ${recording.name}` });
    }
    assert.deepEqual(entries(saved), RECORDINGS.map((recording) => recording.name).sort(), "no temporary file is left");
    assert.equal(statSync(join(saved, RECORDINGS[1].name)).mode & 0o777, 0o600);
    assert.deepEqual(app.askedDialogs().filter((asked) => asked.kind === "save-file").map((asked) => asked.suggestedName),
      RECORDINGS.map((recording) => recording.name));
    assert.equal((await toast(app)).error, false);
  });
});

test("a copy held in the save dialog past the media origin's idle limit is whole once the dialog is answered", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    const files = await attach(app, [writePdf(picked, "big.pdf", 64 * MIB)]);
    const origin = await app.script("return window.pelorinShell.mediaOrigin");
    const destination = join(saved, "big.pdf");

    app.holdDialog([destination]);
    await pressSaveCopy(app, files["big.pdf"].id);
    await until(() => app.askedDialogs().some((asked) => asked.kind === "save-file"), { what: "the save dialog" });
    // The origin closes a connection idle for its limit (3 s in the test
    // build): once it has closed one opened now, and every other, the
    // dialog has been open longer than that.
    const idle = connectionClosedByServer(origin);
    await until(() => idle.closed && originConnections(app, origin) === 0, {
      timeout: 60000,
      interval: 250,
      what: "every media connection closed for being idle",
    });
    app.releaseDialog();
    await until(() => sameBytes(destination, files["big.pdf"].stored), { timeout: 60000, what: "the whole of big.pdf" });
    assert.deepEqual(entries(saved), ["big.pdf"]);
    assert.equal((await toast(app)).error, false);
  });
});

test("a copy that is only part of the file, refused or aimed at a missing folder leaves nothing under its name, keeps the file there and says why", async (t) => {
  // This origin answers a download as it answers a player: a recording
  // comes as its first 1 MiB, in a 206 that says the file is longer.
  await withApp(t, { screen: "1920x1080", env: { PELORIN_TEST_DOWNLOADS_AS_PLAYS: "1" } }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    const paths = ["refused.pdf", "lost.pdf"].map((name) => writePdf(picked, name, 12 * MIB));
    const files = await attach(app, paths);
    const destination = join(saved, "copy");
    writeFileSync(destination, "the copy from last week");

    await closeDetails(app);
    await openDetails(app, RECORDINGS[0].node);
    const statement = RECORDINGS[0];
    const length = statSync(storedFile(app, statement.id)).size;
    app.answerDialog([destination]);
    await pressSaveCopy(app, statement.id);
    assert.deepEqual(await failureNotice(app, `Could not save ${statement.name}: `), {
      text: `Could not save ${statement.name}: only bytes 0-${MIB - 1} of ${length} were sent`,
      error: true,
      visible: true,
    });
    assert.deepEqual(entries(saved), ["copy"]);
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week");

    await closeDetails(app);
    await openDetails(app, NODE);
    // Refused: the stored file goes while the save dialog is open, so the
    // origin answers the copy's fetch 404.
    app.holdDialog([destination]);
    await pressSaveCopy(app, files["refused.pdf"].id);
    await until(() => app.askedDialogs().at(-1)?.suggestedName === "refused.pdf", { what: "the save dialog" });
    rmSync(files["refused.pdf"].stored);
    app.releaseDialog();
    const notSent = "Could not save refused.pdf: the file was not sent (404 Not Found)";
    assert.deepEqual(await failureNotice(app, "Could not save refused.pdf: "), { text: notSent, error: true, visible: true });
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week");

    // Refused before the dialog: the origin answers the link itself 404, no
    // save dialog opens, and the notice reads the same.
    await clearNotice(app);
    const asked = app.askedDialogs().length;
    await pressSaveCopy(app, files["refused.pdf"].id);
    assert.deepEqual(await failureNotice(app, "Could not save refused.pdf: "), { text: notSent, error: true, visible: true });
    assert.equal(app.askedDialogs().length, asked);

    // The chosen folder is gone by the time the copy would be written.
    app.answerDialog([join(saved, "removed folder", "copy.pdf")]);
    await pressSaveCopy(app, files["lost.pdf"].id);
    const lost = await failureNotice(app, "Could not save lost.pdf: ");
    assert.deepEqual(lost, { text: "Could not save lost.pdf: No such file or directory (os error 2)", error: true, visible: true });

    assert.deepEqual(entries(saved), ["copy"], "nothing but the file that was there");
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week");
    assert.equal(await app.script("return location.href"), "app://localhost/index.html");
  });
});

test("closing while Save copy runs is refused until the copy is whole, from the save dialog to the last byte; then the window closes", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    const files = await attach(app, [writePdf(picked, "film reel.pdf", 400 * MIB)]);
    const { id, stored } = files["film reel.pdf"];
    const destination = join(saved, "film reel.pdf");
    await followRunningDownloads(app);

    // A copy that fails runs no more once it has said why.
    app.answerDialog([join(saved, "removed folder", "film reel.pdf")]);
    await pressSaveCopy(app, id);
    await failureNotice(app, "Could not save film reel.pdf: ");
    await until(() => app.script("return window.downloadsRunning === 0"), { what: "the failed download ended" });

    // While the save dialog is open, the signals that ask the program to
    // end meet the guard as the close box does.
    app.holdDialog([destination]);
    await pressSaveCopy(app, id);
    await until(() => app.askedDialogs().some((asked) => asked.kind === "save-file"), { what: "the save dialog" });
    await until(() => app.script("return window.downloadsRunning === 1"), { what: "the download counted" });
    for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) await refusedClose(app, () => process.kill(app.pid, signal));

    // While the copy is written, the close box.
    app.releaseDialog();
    await until(() => readdirSync(saved).some((name) => name.startsWith(".tmp") && statSync(join(saved, name)).size > 0),
      { timeout: 30000, what: "the copy under way" });
    await refusedClose(app, () => app.windowHelper("close"));
    assert.ok(!existsSync(destination) || statSync(destination).size < statSync(stored).size, "the copy was still running");

    await until(() => sameBytes(destination, stored), { timeout: 180000, interval: 500, what: "the whole copy" });
    await until(() => app.script("return window.downloadsRunning === 0"), { what: "the download ended" });
    assert.deepEqual(entries(saved), ["film reel.pdf"]);
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
  });
});

test("when the page's web process ends after a close was refused during Save copy, the copy ends whole, and only then does the program end, with 0", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    const files = await attach(app, [writePdf(picked, "film reel.pdf", 400 * MIB)]);
    const { id, stored } = files["film reel.pdf"];
    const destination = join(saved, "film reel.pdf");

    app.answerDialog([destination]);
    await pressSaveCopy(app, id);
    const network = app.networkProcess();
    await until(() => readdirSync(saved).some((name) => name.endsWith(".wkdownload") && statSync(join(saved, name)).size > 0),
      { timeout: 30000, interval: 20, what: "the copy under way" });
    // Held still until the page is gone, so that the copy is seen unfinished.
    process.kill(network, "SIGSTOP");
    await refusedClose(app, () => app.windowHelper("close"));
    assert.ok(!existsSync(destination), "the copy was still running");

    await app.killWebProcesses();
    assert.equal(app.exitStatus, null, "the program waits for the copy");
    process.kill(network, "SIGCONT");

    await until(() => app.exitStatus !== null, { timeout: 180000, interval: 200, what: "the process to end" });
    assert.equal(app.exitStatus, "0");
    assert.ok(sameBytes(destination, stored), "the copy is whole");
    assert.deepEqual(entries(saved), ["film reel.pdf"]);
  });
});

// The demonstration case saved as the library's project with the pictures
// drawn for its first nodes: the sidebar shows each as a picture held in
// the page, a data: URL.
function seedPictures(app, pictures) {
  const graph = structuredClone(demo);
  Object.assign(graph.graph, { id: "graph-pictured-node", title: "Pictured node" });
  pictures.forEach((picture, index) => {
    graph.nodes[index].appearance = {
      visual: { kind: "image", dataUrl: `data:image/png;base64,${picture.toString("base64")}`, width: 48, height: 48 },
    };
  });
  const references = Object.fromEntries(graph.attachments.map((attachment) => [attachment.id, `builtin:${attachment.path}`]));
  const output = runCommands(app.libraryRoot, [`1 save_project ${JSON.stringify({ graph, references })}`]);
  assert.ok(output.some((line) => line.startsWith("ok 1")), output.join("\n"));
}

const nodePicture = (index) => `#entity-list [data-select-node="${demo.nodes[index].id}"] img[src^="data:image/png;base64,"]`;

// "Download Image" from the web view's context menu on the picture that
// `selector` finds: a real right click opens the menu, whose first item,
// once those that would navigate are gone, is "Download Image".
async function downloadImage(app, selector) {
  const centre = await until(() => app.script(`const picture = document.querySelector(arguments[0]);
      if (!picture || !picture.complete) return null;
      const box = picture.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };`, selector), { what: "the picture in the page" });
  const popups = app.popupCount();
  app.xClick(centre.x, centre.y, 3);
  await until(() => app.popupCount() > popups, { what: "the context menu" });
  app.xKeys("Down", "Return");
}

const savedWhole = (path, bytes) => existsSync(path) && readFileSync(path).equals(bytes);
const askedNames = (app) => app.askedDialogs().filter((asked) => asked.kind === "save-file").map((asked) => asked.suggestedName);

test("Download Image in the web view's context menu saves a picture held in the page whole, offered as download.png whatever its data", async (t) => {
  // Noise, whose text ends in letters and signs, and a black square stored
  // without compression, whose text is thousands of "A" in a row.
  const pictures = [largePng(60_000), pngBytes(64, 64, { colour: [0, 0, 0], stored: true })];
  await withApp(t, { screen: "1920x1080", prepare: (app) => seedPictures(app, pictures) }, async (app) => {
    await pageSettled(app);
    const saved = join(app.folder, "saved");
    mkdirSync(saved);
    for (const [index, picture] of pictures.entries()) {
      const destination = join(saved, `symbol ${index}.png`);
      app.answerDialog([destination]);
      await downloadImage(app, nodePicture(index));
      await until(() => savedWhole(destination, picture), { what: `picture ${index} saved whole` });
    }
    assert.deepEqual(askedNames(app), ["download.png", "download.png"]);
    assert.deepEqual(entries(saved), ["symbol 0.png", "symbol 1.png"], "no temporary file is left");
    assert.equal((await toast(app)).error, false);
  });
});

// A disk of `size` bytes (a tmpfs) mounted on `folder` for `body`, and let go
// whatever happens (the tests run as root).
async function onSmallDisk(folder, size, body) {
  mkdirSync(folder);
  execFileSync("mount", ["-t", "tmpfs", "-o", `size=${size}`, "tmpfs", folder]);
  try {
    await body();
  } finally {
    execFileSync("umount", ["--lazy", folder]);
  }
}

test("Download Image onto a disk too small for the picture keeps the file there, leaves nothing else and says why", async (t) => {
  // A node's picture near the largest a node holds.
  const picture = largePng(999_000);
  await withApp(t, { screen: "1920x1080", prepare: (app) => seedPictures(app, [picture]) }, async (app) => {
    await pageSettled(app);
    await followRunningDownloads(app);
    const disk = join(app.folder, "small disk");
    await onSmallDisk(disk, 512 * 1024, async () => {
      const destination = join(disk, "symbol.png");
      writeFileSync(destination, "an older picture");
      app.answerDialog([destination]);
      await downloadImage(app, nodePicture(0));
      assert.deepEqual(await failureNotice(app, "Could not save download.png: "), {
        text: "Could not save download.png: No space left on device (os error 28)",
        error: true,
        visible: true,
      });
      await until(() => app.script("return window.downloadsRunning === 0"), { what: "the download ended" });
      assert.deepEqual(entries(disk), ["symbol.png"]);
      assert.equal(readFileSync(destination, "utf8"), "an older picture");
    });
  });
});

const STOPPED = "the copy stopped because the network process ended";

// The notice shown since clearNotice, read once its WebDriver session is
// back: it may have gone from the screen by then.
const noticeSince = (app) =>
  until(async () => {
    const { text, error } = await toast(app);
    return text ? { text, error } : null;
  }, { what: "a notice" });

// Ends the web view's network process as a crash does; WebDriver's session
// ends with it and a new one is attached to the same page.
async function endNetworkProcess(app, pid = app.networkProcess()) {
  process.kill(pid, "SIGKILL");
  await app.reattach();
}

test("when the network process ends in the middle of Save copy, the copy says so, leaves only the file that was there and no longer holds the window open", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { picked, saved } = await detailsWithFolders(app);
    const files = await attach(app, [writePdf(picked, "film reel.pdf", 400 * MIB)]);
    const destination = join(saved, "film reel.pdf");
    writeFileSync(destination, "the copy from last week");
    await followRunningDownloads(app);
    await clearNotice(app);

    app.answerDialog([destination]);
    await pressSaveCopy(app, files["film reel.pdf"].id);
    const network = app.networkProcess();
    await until(() => readdirSync(saved).some((name) => name.endsWith(".wkdownload") && statSync(join(saved, name)).size > 0),
      { timeout: 30000, interval: 20, what: "the copy under way" });
    // Held still, so that the copy is seen unfinished when it ends.
    process.kill(network, "SIGSTOP");
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week", "the copy was still running");
    await endNetworkProcess(app, network);

    assert.deepEqual(await noticeSince(app), { text: `Could not save film reel.pdf: ${STOPPED}`, error: true });
    await until(() => app.script("return window.downloadsRunning === 0"), { what: "the download ended" });
    assert.deepEqual(entries(saved), ["film reel.pdf"]);
    assert.equal(readFileSync(destination, "utf8"), "the copy from last week");
    app.windowHelper("close");
    await until(() => app.exitStatus !== null, { what: "the process to end" });
    assert.equal(app.exitStatus, "0");
  });
});

test("when the network process ends while Download Image's save dialog is open, a picture held in the page is still saved whole once it is answered", async (t) => {
  const picture = largePng(60_000);
  await withApp(t, { screen: "1920x1080", prepare: (app) => seedPictures(app, [picture]) }, async (app) => {
    await pageSettled(app);
    const saved = join(app.folder, "saved");
    mkdirSync(saved);
    const destination = join(saved, "symbol.png");
    app.holdDialog([destination]);
    await downloadImage(app, nodePicture(0));
    await until(() => askedNames(app).length === 1, { what: "the save dialog" });
    await endNetworkProcess(app);

    app.releaseDialog();
    await until(() => savedWhole(destination, picture), { what: "the picture saved whole" });
    assert.deepEqual(entries(saved), ["symbol.png"], "no temporary file is left");
    assert.deepEqual(askedNames(app), ["download.png"]);
  });
});

test("when the network process ends while the save dialog of the web view's own download is open, the download ends saying so and the answer reserves nothing", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    // No picture of the page is a blob: one is shown over it, for the web
    // view to fetch and write by itself.
    await app.script(`const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
      const picture = document.createElement("img");
      picture.id = "blob-picture";
      picture.src = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
      picture.style = "position: fixed; left: 600px; top: 300px; width: 200px; height: 200px; z-index: 2147483647";
      document.body.append(picture);
      return null;`, largePng(60_000).toString("base64"));
    await followRunningDownloads(app);
    await clearNotice(app);
    const saved = join(app.folder, "saved");
    mkdirSync(saved);
    writeFileSync(join(saved, "symbol.png"), "an older picture");

    app.holdDialog([join(saved, "symbol.png")]);
    await downloadImage(app, "#blob-picture");
    await until(() => askedNames(app).length === 1, { what: "the save dialog" });
    await until(() => app.script("return window.downloadsRunning === 1"), { what: "the download counted" });
    await endNetworkProcess(app);

    assert.deepEqual(await noticeSince(app), { text: `Could not save download.png: ${STOPPED}`, error: true });
    await until(() => app.script("return window.downloadsRunning === 0"), { what: "the download ended" });
    app.releaseDialog();
    await until(() => app.dialogReleased(), { what: "the held dialog answered" });
    assert.deepEqual(entries(saved), ["symbol.png"], "nothing reserved");
    assert.equal(readFileSync(join(saved, "symbol.png"), "utf8"), "an older picture");
    assert.deepEqual(askedNames(app), ["download.png"]);
  });
});

// The card's "Save copy" link of an attachment in the open details, moved
// to the graph-asset scheme, which the main frame may be sent to.
const graphAssetUrl = (app, attachmentId) =>
  app.script(`const link = document.querySelector('#detail-support [data-sort-row="${attachmentId}"] a[download]');
    return "graph-asset://localhost" + new URL(link.href).pathname;`);

test("a file the main frame is sent to on the graph-asset scheme is saved whole, fetched from the media origin", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await openDemoDetails(app, RECORDINGS[0].node);
    const saved = join(app.folder, "saved");
    mkdirSync(saved);
    // The scheme itself would answer a recording with a player's first
    // window, and the web view downloads nothing from it.
    const { id } = RECORDINGS[0];
    const destination = join(saved, "statement.mp3");
    app.answerDialog([destination]);
    await app.script("location.href = arguments[0]; return null;", await graphAssetUrl(app, id));
    await until(() => sameBytes(destination, storedFile(app, id)), { timeout: 60000, what: "the whole recording" });
    assert.deepEqual(entries(saved), ["statement.mp3"]);
    assert.equal((await toast(app)).error, false);
    assert.equal(await app.script("return location.href"), "app://localhost/index.html");
  });
});
