// The previews of the selected item and the attachment viewer in the real
// window: the hub, the card and the pager tiles where the layout puts them,
// a video's still, paging, the viewer's keys, the stem following a node in
// 3D; on a seeded project, the pager's dwell, a transcript in the viewer,
// hostile text, and files the engine cannot decode.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { By, Key } from "selenium-webdriver";
import { previewLayout } from "../../frontend/previews/layout.js";
import { runCommands, screenshotPixels, until, withApp } from "./harness.js";
import { click, drawingAtRest, drawnCounts, labelsAtRest, pageSettled, rejections, selectInSidebar, shownLabels, watchRejections } from "./editor-page.js";
import { transcriptFile } from "./transcript-fixture.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));

// What the previews show, every box relative to the graph host.
const previews = (app) =>
  app.script(`const host = document.getElementById("graph-host");
    const origin = host.getBoundingClientRect();
    const box = (element) => { const b = element.getBoundingClientRect();
      return { x: b.left - origin.left, y: b.top - origin.top, width: b.width, height: b.height }; };
    const section = document.getElementById("graph-preview");
    const text = (selector) => section.querySelector(selector)?.textContent ?? null;
    return {
      hidden: section.hidden,
      host: { width: host.clientWidth, height: host.clientHeight },
      eyebrow: text(".preview-eyebrow"), title: text(".preview-title"), type: text(".preview-type"),
      position: text(".preview-position"), notes: text(".preview-notes"),
      hub: box(section.querySelector(".preview-hub")),
      cards: [...section.querySelectorAll(".preview-cards > button")].map((element) => ({
        index: Number(element.dataset.index), step: element.dataset.step === undefined ? 0 : Number(element.dataset.step),
        label: element.getAttribute("aria-label"), meta: element.querySelector(".preview-meta").textContent,
        still: element.querySelector("canvas.preview-video-still") !== null, rect: box(element) })),
    };`);

const viewer = (app) =>
  app.script(`const dialog = document.getElementById("preview-dialog");
    return { open: dialog.open, name: dialog.querySelector(".viewer-heading h2")?.textContent ?? null,
      position: dialog.querySelector(".viewer-position")?.textContent ?? null,
      focused: document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent };`);

function assertNearRect(actual, expected, what) {
  for (const key of ["x", "y", "width", "height"]) {
    assert.ok(Math.abs(actual[key] - expected[key]) <= 1, `${what} ${key}: ${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`);
  }
}

// The boxes of the shown row against the layout for the host's size.
function assertLaidOut(shown, count, page, hasNotes) {
  const layout = previewLayout(shown.host.width, shown.host.height, null, count, page, hasNotes);
  assertNearRect(shown.hub, layout.header, "hub");
  const expected = [
    ...(layout.previous ? [{ index: page - 1, step: -1, rect: layout.previous }] : []),
    { index: page, step: 0, rect: layout.cards[0] },
    ...(layout.next ? [{ index: page + 1, step: 1, rect: layout.next }] : []),
  ];
  assert.deepEqual(shown.cards.map(({ index, step }) => [index, step]), expected.map(({ index, step }) => [index, step]));
  expected.forEach(({ rect }, at) => assertNearRect(shown.cards[at].rect, rect, `card ${at}`));
}

// A pixel unlike the card's light background and its white file icon.
const FAR_FROM_CARD_BACKGROUND = "(r, g, b) => ([r, g, b].some((value, at) => Math.abs(value - [0xee, 0xf6, 0xfb][at]) > 40) ? 'far' : null)";

// The 3D labels' bottom edge sits this far above their node's point.
const LABEL_LIFT = 20;

const pressKey = (app, key) => app.driver.actions({ async: true }).sendKeys(key).perform();

// The viewer once it shows `expected`; the walks below end where they end
// only when the arrows stop at the first and the last entry.
async function viewerShowing(app, expected) {
  let shown = null;
  try {
    return await until(async () => {
      shown = await viewer(app);
      return isDeepStrictEqual(shown, expected) ? shown : null;
    }, { what: `the viewer showing ${JSON.stringify(expected)}` });
  } catch (error) {
    throw new Error(`${error.message}; it shows ${JSON.stringify(shown)}`);
  }
}

test("the demonstration case: hub, card and tiles where the layout puts them, a video still, paging, the viewer's keys, the dot following a node in 3D", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
    await watchRejections(app);

    const sheen = demo.nodes.find((node) => node.id === "oil-sheen");
    const [photo, film] = sheen.attachmentIds.map((id) => demo.attachments.find((attachment) => attachment.id === id));
    await selectInSidebar(app, sheen.id);
    let shown = await until(async () => {
      const found = await previews(app);
      return !found.hidden && found.cards.length === 2 ? found : null;
    }, { what: "the previews of the selected node" });
    assert.deepEqual(
      [shown.eyebrow, shown.title, shown.type, shown.position],
      ["NODE · 2 FILES", sheen.label, demo.nodeTypes.find((type) => type.id === sheen.typeId).label, "1 of 2"],
    );
    assert.ok(shown.notes.startsWith(sheen.notes.trim().slice(0, 40)), shown.notes);
    assertLaidOut(shown, 2, 0, true);
    assert.deepEqual(shown.cards.map((card) => card.label), [`${photo.name} · ${photo.description}`, `Next attachment · ${film.name}`]);

    // The film's still replaces its symbol on the next tile; turning the
    // page makes it the card, whose middle shows the frame unmasked.
    await until(async () => (await previews(app)).cards[1].still, { timeout: 20000, what: "the video still" });
    await click(app, '.preview-pager[data-step="1"]');
    shown = await until(async () => {
      const found = await previews(app);
      return found.position === "2 of 2" && found.cards.length === 2 && found.cards[1].step === 0 ? found : null;
    }, { what: "the second page" });
    assertLaidOut(shown, 2, 1, true);
    assert.equal(shown.cards[1].still, true, "the card reuses the tile and its still");
    assert.equal(await app.script('return document.activeElement.dataset.index'), "1");
    await app.screenshot("video-still");
    const visual = await app.script(`const box = document.querySelector('.preview-card[data-index="1"] .preview-visual').getBoundingClientRect();
      return [box.left + box.width / 3, box.top + 4, box.width / 3, box.height - 8].map(Math.round);`);
    const region = await until(async () => {
      const found = await screenshotPixels(app, visual, FAR_FROM_CARD_BACKGROUND);
      return found.shares?.far > 0.9 ? found : null;
    }, { timeout: 10000, what: `a film frame in the card (${JSON.stringify(visual)})` });
    t.diagnostic(`still region: ${JSON.stringify(region)}`);

    // The viewer opens on the card; the arrows walk the entries and stop at the ends.
    await click(app, '.preview-card[data-index="1"]');
    const atFilm = { open: true, name: film.name, position: "2 of 2", focused: "Close viewer" };
    await viewerShowing(app, atFilm);
    await pressKey(app, Key.ARROW_RIGHT);
    await pressKey(app, Key.ARROW_LEFT);
    await viewerShowing(app, { open: true, name: photo.name, position: "1 of 2", focused: "Close viewer" });
    await pressKey(app, Key.ARROW_LEFT);
    await pressKey(app, Key.ARROW_RIGHT);
    await viewerShowing(app, atFilm);

    // Escape dismisses the viewer and focuses the card; a second Escape
    // clears the selection.
    await pressKey(app, Key.ESCAPE);
    await until(async () => {
      const closed = !(await viewer(app)).open;
      const focused = await app.script('return [document.activeElement.classList.contains("preview-card"), document.activeElement.dataset.index]');
      return closed && focused[0] && focused[1] === "1";
    }, { what: "the viewer closed and its card focused" });
    await pressKey(app, Key.ESCAPE);
    await until(async () => (await previews(app)).hidden, { what: "the previews gone with the selection" });
    assert.equal(await app.script('return document.querySelectorAll("#graph-viewport .graph-node.selected").length'), 0);

    const bare = demo.nodes.find((node) => node.attachmentIds.length === 0);
    await selectInSidebar(app, bare.id);
    shown = await until(async () => {
      const found = await previews(app);
      return !found.hidden && found.title === bare.label ? found : null;
    }, { what: "the previews of a node without files" });
    assert.deepEqual([shown.eyebrow, shown.position, shown.cards.length], ["NODE · 0 FILES", "No files attached", 0]);

    // In 3D the camera eases to the selected node and the orbit then turns
    // about it: the rest of the graph moves while the stem's dot stays on
    // the selected node, where its label points.
    await click(app, '.view-switch [data-action="view-3d"]');
    await selectInSidebar(app, sheen.id);
    await until(async () => (await shownLabels(app)).some((label) => label.selected), { timeout: 30000, what: "the selected node's label in 3D" });
    await labelsAtRest(app);
    const host = await emptyCanvasPoint(app);
    await watchDotDuringOrbit(app);
    let orbit = app.driver.actions({ async: true }).move({ x: Math.round(host.x), y: Math.round(host.y) }).press();
    for (let step = 1; step <= 6; step += 1) orbit = orbit.move({ x: Math.round(host.x - 40 * step), y: Math.round(host.y + 10 * step) });
    await orbit.release().perform();
    const watched = await until(async () => {
      const found = await dotDuringOrbit(app);
      return found.othersMoved > 10 ? found : null;
    }, { timeout: 30000, what: "another node's label to move as the view turns" });
    t.diagnostic(`while the view turned: ${JSON.stringify(watched)}`);
    assert.equal(watched.dotAway, 0, "the dot and the selected label are shown on every frame");
    assert.ok(watched.worstOffset < 1, `the dot stays on the selected node's label (${watched.worstOffset} px away at worst)`);

    assert.deepEqual(await rejections(app), []);
  });
});

// Records, on every drawn frame from now on, how far the stem's dot stands
// from the point of the selected node's label, and how far any other shown
// label has moved from where it stood at the first frame.
const watchDotDuringOrbit = (app) =>
  app.script(`const watch = { frames: 0, dotAway: 0, worstOffset: 0, othersMoved: 0, start: null };
    window.pelorinOrbitWatch = watch;
    const labelPoint = (label) => [parseFloat(label.style.left), parseFloat(label.style.top) + ${LABEL_LIFT}];
    const record = () => {
      if (window.pelorinOrbitWatch !== watch) return;
      const dot = document.querySelector("#graph-preview .preview-dot");
      const labels = [...document.querySelectorAll(".graph-3d-label")].filter((label) => !label.hidden);
      const selected = labels.find((label) => label.classList.contains("selected"));
      watch.frames += 1;
      if (!dot || !selected || document.getElementById("graph-preview").hidden) {
        watch.dotAway += 1;
      } else {
        const [x, y] = labelPoint(selected);
        watch.worstOffset = Math.max(watch.worstOffset, Math.abs(Number(dot.getAttribute("cx")) - x), Math.abs(Number(dot.getAttribute("cy")) - y));
      }
      const others = new Map(labels.filter((label) => label !== selected).map((label) => [label.dataset.id, labelPoint(label)]));
      watch.start ??= others;
      for (const [id, [x, y]] of others) {
        const first = watch.start.get(id);
        if (first) watch.othersMoved = Math.max(watch.othersMoved, Math.hypot(x - first[0], y - first[1]));
      }
      requestAnimationFrame(record);
    };
    requestAnimationFrame(record);`);

const dotDuringOrbit = (app) =>
  app.script(`const { frames, dotAway, worstOffset, othersMoved } = window.pelorinOrbitWatch;
    return { frames, dotAway, worstOffset, othersMoved };`);

// A point of the 3D canvas with no node under it, where a press turns the
// camera instead of grabbing a node: the library marks the canvas
// "grabbable" while the pointer hovers a node it would drag.
async function emptyCanvasPoint(app) {
  const box = await app.script('const box = document.getElementById("graph-host").getBoundingClientRect(); return { right: box.right, top: box.top, height: box.height };');
  const y = Math.round(box.top + box.height / 2);
  for (let x = Math.round(box.right - 60); x > box.right - 600; x -= 30) {
    for (const dy of [0, -80, 80]) {
      await app.driver.actions({ async: true }).move({ x, y: y + dy }).perform();
      const hovering = await until(() => app.script(`return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() =>
        done(document.querySelector("#graph-3d canvas")?.classList.contains("grabbable") ? "node" : "empty"))));`), { what: "the hover to be read" });
      if (hovering === "empty") return { x, y: y + dy };
    }
  }
  throw new Error("no empty point of the 3D canvas to orbit from");
}

const HOSTILE = `<img src=x onerror="document.title='hacked'">`;

const TRANSCRIPT = transcriptFile("ottilie-brisk-witness-statement.mp3", 190000, [
  { speakerName: "Narrator", text: "Statement of Ottilie Brisk.", words: [["Statement", 3000, 3600], ["Ottilie", 3900, 4400]] },
  { speakerName: "Ottilie Brisk", text: "Then I heard oars.", words: [["oars", 62500, 63000]] },
]);

// The demonstration case with one node of four pictures, a transcript for
// the statement, hostile text on the gazette, and a node whose picture and
// film the engine cannot decode.
function seededGraphs() {
  const graph = structuredClone(demo);
  Object.assign(graph.graph, { id: "graph-seeded-previews", title: "Seeded previews" });
  const node = (id) => graph.nodes.find((candidate) => candidate.id === id);
  const attachment = (id) => graph.attachments.find((candidate) => candidate.id === id);
  node("fire").attachmentIds = ["att-ruins-morning", "att-fire-spread", "att-boathouse-summer", "att-shore-map", "att-drum-exhibit"];
  Object.assign(node("gazette"), { label: `${HOSTILE} Gazette`, notes: HOSTILE, properties: { [HOSTILE]: HOSTILE } });
  Object.assign(attachment("att-gazette"), { name: `${HOSTILE}.pdf`, description: HOSTILE, source: HOSTILE });
  const before = structuredClone(graph);
  attachment("att-brisk-statement").transcriptId = "att-brisk-transcript";
  node("north-shore").attachmentIds = ["att-shore-map", "att-broken-picture", "att-broken-film"];
  const added = [
    ["att-brisk-transcript", "assets/audio/ottilie-brisk-transcript.json", "Statement transcript.json", "application/json"],
    ["att-broken-picture", "assets/images/broken.png", "Broken picture.png", "image/png"],
    ["att-broken-film", "assets/video/broken.mp4", "Broken film.mp4", "video/mp4"],
  ];
  for (const [id, path, name, mime] of added) graph.attachments.push({ id, path, name, mime, source: "Seeded for the test." });
  return { before, after: graph, added: added.map(([id]) => id) };
}

// Creates the seeded project, then adds the picked files, so that the
// program restores it on start.
function seedProject(app) {
  const { before, after, added } = seededGraphs();
  const files = [
    ["transcript.json", JSON.stringify(TRANSCRIPT)],
    ["broken.png", "not a picture at all"],
    ["broken.mp4", "not a film either"],
  ].map(([name, content]) => {
    const file = join(app.folder, name);
    writeFileSync(file, content);
    return file;
  });
  const builtin = Object.fromEntries(before.attachments.map((attachment) => [attachment.id, `builtin:${attachment.path}`]));
  const tokens = before.attachments.map((attachment) => `"${attachment.id}": @token:${attachment.id}`);
  const picked = added.map((id, at) => `"${id}": @pick:${at + 1}`);
  const output = runCommands(
    app.libraryRoot,
    [
      `1 save_project ${JSON.stringify({ graph: before, references: builtin })}`,
      "2 pick_attachments {\"session\": @session}",
      `3 save_project {"graph": ${JSON.stringify(after)}, "references": {${[...tokens, ...picked].join(", ")}}, "session": @session, "revision": @revision}`,
    ],
    ["--pick", files.join(",")],
  );
  const answers = output.filter((line) => /^(ok|err) /.test(line)).map((line) => line.split(" ", 2).join(" "));
  assert.deepEqual(answers, ["ok 1", "ok 2", "ok 3"], output.join("\n"));
}

const pagePosition = (app) => app.script('return document.querySelector("#graph-preview .preview-position")?.textContent');

test("a seeded project: the pager's dwell, a transcript in the viewer, hostile text, files the engine cannot show", async (t) => {
  await withApp(t, { screen: "1920x1080", prepare: seedProject }, async (app) => {
    await pageSettled(app);
    await until(async () => (await app.script('return document.getElementById("graph-title-button").textContent')).startsWith("Seeded previews"), {
      what: "the seeded project",
    });
    await watchRejections(app);

    // Resting on the next tile turns a page after the dwell, and again.
    await selectInSidebar(app, "fire");
    await until(async () => (await pagePosition(app)) === "1 of 5", { what: "the five pictures" });
    // The view eases to the node and the row with it: rest on the tile
    // where it stays.
    await drawingAtRest(app);
    const tile = await app.driver.findElement(By.css('.preview-pager[data-step="1"]'));
    const rested = Date.now();
    await app.driver.actions({ async: true }).move({ origin: tile }).perform();
    await until(async () => (await pagePosition(app)) === "2 of 5", { what: "a turn after the dwell" });
    const firstTurn = Date.now() - rested;
    await until(async () => (await pagePosition(app)) === "3 of 5", { what: "a second turn" });
    t.diagnostic(`first turn after ${firstTurn} ms, second after ${Date.now() - rested} ms`);
    assert.ok(firstTurn >= 900, `${firstTurn} ms`);

    // A press stops the turning; its release is a click, which turns once.
    // A busy machine may let one more dwell end before the press lands:
    // the press holds the page wherever it caught it.
    await app.driver.actions({ async: true }).press().perform();
    const pressedAt = await pagePosition(app);
    assert.ok(["3 of 5", "4 of 5"].includes(pressedAt), pressedAt);
    const held = Date.now();
    while (Date.now() - held < 2500) {
      assert.equal(await pagePosition(app), pressedAt, "no turn while pressed");
    }
    // Away from the tile at once, so that no new dwell turns on.
    await app.driver.actions({ async: true }).release().move({ x: 5, y: 5 }).perform();
    const page = Number(pressedAt.split(" ")[0]);
    await until(async () => (await pagePosition(app)) === `${page + 1} of 5`, { what: "the click's turn" });
    // The focus stays on the tile the click pressed, now the next page's,
    // or goes to the card when no page follows.
    const focused = await app.script('const active = document.activeElement; return [active.classList.contains("preview-pager") ? "tile" : "card", active.dataset.index]');
    assert.deepEqual(focused, page + 1 < 5 ? ["tile", String(page + 1)] : ["card", String(page)]);

    // The statement's transcript: a click on a word seeks the audio there.
    await selectInSidebar(app, "ottilie-brisk");
    await until(async () => (await previews(app)).cards.length === 1, { what: "the statement's card" });
    await click(app, ".preview-card");
    await click(app, "#preview-content .audio-transcript summary");
    await until(() => app.script('return document.querySelectorAll("#preview-content .transcript-word").length === 3'), { what: "the transcript player" });
    await click(app, '#preview-content .transcript-word[data-word-index="2"]');
    const seeked = await until(async () => {
      const time = await app.script('return document.querySelector("#preview-content audio").currentTime');
      return Math.abs(time - 62.5) < 0.01 ? time : null;
    }, { what: "the audio at the clicked word" });
    assert.equal(seeked, 62.5);
    assert.deepEqual(
      await app.script(`const current = document.querySelector("#preview-content .transcript-word.is-current");
        return [current?.textContent, document.querySelector("#preview-content .transcript-status").textContent];`),
      ["oars", "Current word"],
    );
    await pressKey(app, Key.ESCAPE);

    // Hostile text stays text in the hub, the card, its name and the viewer.
    await selectInSidebar(app, "gazette");
    const hostile = await until(async () => {
      const found = await previews(app);
      return found.cards.length === 1 ? found : null;
    }, { what: "the gazette's previews" });
    assert.equal(hostile.title, `${HOSTILE} Gazette`);
    assert.equal(hostile.notes, `${HOSTILE}\n\n${HOSTILE}: ${HOSTILE}`);
    assert.equal(hostile.cards[0].label, `${HOSTILE}.pdf · ${HOSTILE}`);
    assert.equal(hostile.cards[0].meta, `PDF · ${HOSTILE}`);
    await click(app, ".preview-card");
    assert.deepEqual(
      await app.script(`const content = document.getElementById("preview-content");
        return [content.querySelector("h2").textContent, content.querySelector(".viewer-eyebrow").textContent,
          content.querySelector(".viewer-description p").textContent, content.querySelector(".viewer-source").textContent,
          content.querySelector("iframe").title, document.querySelectorAll('img[src="x"]').length, document.title];`),
      [`${HOSTILE}.pdf`, `${HOSTILE} Gazette / PDF`, HOSTILE, `Source: ${HOSTILE}`, `${HOSTILE}.pdf`, 0, "Pelorin Graph — local graph studio"],
    );
    await pressKey(app, Key.ESCAPE);

    // A picture the engine cannot decode says so on its tile and card, and
    // the viewer says so for it and for a film it cannot play.
    await selectInSidebar(app, "north-shore");
    await until(async () => (await previews(app)).cards[1]?.meta === "Preview unavailable", { what: "the broken picture's tile" });
    await click(app, '.preview-pager[data-step="1"]');
    await until(async () => (await previews(app)).cards.find((card) => card.index === 1)?.meta === "Open to view file", { what: "the broken picture's card" });
    const filmTile = (await previews(app)).cards.find((card) => card.index === 2);
    assert.equal(filmTile.still, false);
    await click(app, '.preview-card[data-index="1"]');
    const failedLine = () => app.script('return document.querySelector("#preview-content .viewer-body .viewer-file")?.textContent ?? null');
    await until(async () => (await failedLine()) === "This browser could not preview the file.", { what: "the viewer's line for the picture" });
    await pressKey(app, Key.ARROW_RIGHT);
    await until(async () => (await viewer(app)).name === "Broken film.mp4", { what: "the viewer on the broken film" });
    await until(async () => (await failedLine()) === "This browser could not preview the file.", { what: "the viewer's line for the film" });

    assert.deepEqual(await rejections(app), []);
  });
});
