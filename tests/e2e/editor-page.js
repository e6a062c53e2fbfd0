// Readings of the editor page and of the project library for the window tests.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, existsSync, statSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { AUTOSAVE_DELAY_MS } from "../../frontend/autosave/autosave.js";
import { screenshotPixels, sleep, until } from "./harness.js";

// The start-up restore has answered and the page is live again.
export function pageSettled(app) {
  return until(
    () => app.script('return document.getElementById("app").inert === false && document.getElementById("local-save-status").dataset.state !== "saving"'),
    { timeout: 15000, what: "the page to become live" },
  );
}

// A user's click on the element the selector finds.
// A click on what `selector` finds. The page may draw the element again
// between finding and clicking it (a list or card row rebuilt after a
// save): a user clicks what is there now, so a replaced element is found
// again.
export const click = (app, selector) =>
  until(async () => {
    try {
      await (await app.driver.findElement(By.css(selector))).click();
      return true;
    } catch (error) {
      if (error.name === "StaleElementReferenceError") return null;
      throw error;
    }
  }, { what: `a click on ${selector}` });

export function toast(app) {
  return app.script(`const toast = document.getElementById("toast");
    return { text: toast.textContent, error: toast.classList.contains("error"), visible: toast.classList.contains("visible") };`);
}

export function drawnCounts(app) {
  return app.script(`return { nodes: document.querySelectorAll("#graph-viewport .graph-node").length,
    edges: document.querySelectorAll("#graph-viewport .graph-edge").length };`);
}

export function projectsFolder(app) {
  return join(app.libraryRoot, "projects");
}

// Every file under `folder` with its bytes and modification time.
export function folderTree(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name))
    .sort()
    .map((path) => {
      const stat = statSync(path);
      return [path, stat.isFile() ? readFileSync(path, "base64") : "folder", stat.mtimeMs];
    });
}

const demoFolder = new URL("../../demo/", import.meta.url);
const demo = JSON.parse(readFileSync(new URL("graph.json", demoFolder), "utf8"));

function readJson(file) {
  try {
    return JSON.parse(readFileSync(file, "utf8"));
  } catch {
    return null;
  }
}

export const UUID_GRAPH_ID = /^graph-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// Every project folder of the library: its path, its graph id and current
// record (null when missing or unreadable) and whether it is marked deleted.
export function libraryProjects(app) {
  return readdirSync(projectsFolder(app), { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && !entry.name.startsWith("."))
    .map((entry) => {
      const folder = join(projectsFolder(app), entry.name);
      const current = readJson(join(folder, "current.json"));
      return { folder, id: current?.graph.graph.id ?? null, current, deleted: existsSync(join(folder, "deleted.json")) };
    });
}

// The stored objects of a project, each under its attachment's id, must be
// the very bytes of the built-in files.
export function assertStoredDemoFiles(folder, record) {
  const ids = demo.attachments.map((attachment) => attachment.id).sort();
  assert.equal(ids.length, 12);
  assert.deepEqual(Object.keys(record.files).sort(), ids);
  assert.equal(readdirSync(join(folder, "objects")).length, 12);
  for (const attachment of demo.attachments) {
    const stored = record.files[attachment.id];
    assert.match(stored, /^objects\/[0-9a-f-]{36}$/, attachment.id);
    assert.ok(
      readFileSync(join(folder, stored)).equals(readFileSync(new URL(attachment.path, demoFolder))),
      `${attachment.path} stored as ${stored}`,
    );
  }
}

// A project's folder is named by the SHA-256 of its graph id.
export const folderOfId = (app, id) => join(projectsFolder(app), createHash("sha256").update(id).digest("hex"));

// A record file ("current.json", "previous.json") of the project of that
// graph id, or null when it is missing or unreadable.
export const recordOf = (app, id, name = "current.json") => readJson(join(folderOfId(app, id), name));

// The folder of the library's only project, else of the project that
// settings.json names as the active one, or null.
export function projectFolder(app) {
  const folders = readdirSync(projectsFolder(app), { withFileTypes: true }).filter((entry) => entry.isDirectory());
  if (folders.length === 1) return join(projectsFolder(app), folders[0].name);
  const settings = join(projectsFolder(app), "..", "settings.json");
  if (!existsSync(settings)) return null;
  const { activeGraphId } = JSON.parse(readFileSync(settings, "utf8"));
  return join(projectsFolder(app), createHash("sha256").update(activeGraphId).digest("hex"));
}

// One record file of the library's only project, or null.
export function readProjectRecord(app, name) {
  const folder = projectFolder(app);
  const file = folder && join(folder, name);
  return file && existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
}

// A node's stored 2D position in a project record, or undefined.
export const savedPosition = (record, id) => record?.graph.layout?.positions2d.find((position) => position.id === id);

// Within one graph unit of `expected` on both axes.
export function near(position, expected) {
  return position !== undefined && Math.abs(position.x - expected.x) <= 1 && Math.abs(position.y - expected.y) <= 1;
}

// Where a node's centre is on the screen, where it is in graph units and
// the drawing's scale on the screen, read off its halo so that it holds
// while a wheel or a pan still moves the drawing as a picture.
export const nodeOnScreen = (app, id) =>
  app.script(
    `const group = [...document.querySelectorAll("#graph-viewport .graph-node")].find((node) => node.dataset.id === arguments[0]);
     const halo = group.querySelector(".halo");
     const box = halo.getBoundingClientRect();
     const [, x, y] = group.getAttribute("transform").match(/translate\\(([-\\d.e]+)[ ,]+([-\\d.e]+)\\)/).map(Number);
     return { x: box.left + box.width / 2, y: box.top + box.height / 2, graph: { x, y },
       scale: box.width / (2 * Number(halo.getAttribute("r"))) };`,
    id,
  );

// Drags a node by (dx, dy) pixels in small steps, first turning the wheel
// one notch on it when `wheelFirst` (which zooms about the node, leaving it
// in place); answers the drop point in graph units.
export async function dragNode(app, id, dx, dy, { wheelFirst = false } = {}) {
  const start = await nodeOnScreen(app, id);
  const from = { x: Math.round(start.x), y: Math.round(start.y) };
  const steps = 6;
  let actions = app.driver.actions({ async: true }).move({ x: from.x, y: from.y });
  if (wheelFirst) actions = actions.scroll(from.x, from.y, 0, -100);
  actions = actions.press();
  for (let step = 1; step <= steps; step += 1) {
    actions = actions.move({ x: from.x + Math.round((dx * step) / steps), y: from.y + Math.round((dy * step) / steps) });
  }
  await actions.release().perform();
  const scale = start.scale * (wheelFirst ? 1.1 : 1);
  return { x: start.graph.x + (from.x + dx - start.x) / scale, y: start.graph.y + (from.y + dy - start.y) / scale };
}

// A user's typing into the field the selector finds.
export async function typeInto(app, selector, text, { clear = false } = {}) {
  const field = await app.driver.findElement(By.css(selector));
  if (clear) await field.clear();
  await field.sendKeys(text);
}

// Picks the option of that value in a select, as a click on it does.
export const choose = (app, selector, value) => click(app, `${selector} option[value="${value}"]`);

export const dialogOpen = (app, id) => app.script("return document.getElementById(arguments[0]).open", id);

// The editor dialog as the user sees it.
export const dialogView = (app) =>
  app.script(`const dialog = document.getElementById("editor-dialog");
    const body = document.getElementById("dialog-body");
    return { open: dialog.open, inert: dialog.inert,
      kicker: body.querySelector(".dialog-kicker")?.textContent ?? null,
      title: body.querySelector(".dialog-title h2")?.textContent ?? null,
      closable: body.querySelector('.dialog-head [data-action="close-dialog"]') !== null,
      focused: document.activeElement?.dataset?.action ?? null,
      text: body.textContent,
      rows: [...body.querySelectorAll(".saved-graph-row")].map((row) => {
        const open = row.querySelector('[data-action="open-local-graph"]');
        const remove = row.querySelector('[data-action="delete-local-graph"]');
        return { id: open.dataset.id ?? null, title: open.querySelector(".saved-graph-title").textContent,
          detail: open.querySelector(".saved-graph-detail").textContent, disabled: open.disabled,
          deleteLabel: remove?.getAttribute("aria-label") ?? null };
      }) };`);

// The dialog once it shows the content titled `title`, and the page live.
export const dialogShowing = (app, title) =>
  until(async () => {
    const view = await dialogView(app);
    const live = await app.script('return document.getElementById("app").inert === false');
    return view.open && view.title === title && !view.inert && live ? view : null;
  }, { what: `the dialog "${title}"` });

export const header = (app) =>
  app.script(`return { title: document.getElementById("graph-title-button").textContent.replace(/ ✎$/, ""),
    status: document.getElementById("local-save-status").textContent };`);

export const pageLive = (app) =>
  until(() => app.script('return document.getElementById("app").inert === false'), { what: "the page to be live" });

// Imports `folder` again through "Import graph" and answers the question
// "Graph already in library": with `copyOf` (the graph's title) a copy is
// made and its project answered; without, the import is declined and the
// page is live again.
export async function importAgain(app, folder, { copyOf } = {}) {
  const asked = app.askedDialogs().length;
  app.answerDialog([folder]);
  app.answerDialog(copyOf !== undefined);
  await click(app, '#app [data-action="open-graph"]');
  await until(() => app.askedDialogs().length === asked + 2, { what: "the conflict question" });
  assert.equal(app.askedDialogs().at(-1).title, "Graph already in library");
  if (copyOf === undefined) return pageLive(app);
  const copyTitle = `${copyOf} (imported copy)`;
  await until(async () => (await toast(app)).text === `Imported ${copyTitle}. Saved on this computer.`, { what: "the copy's notice" });
  return libraryProjects(app).find((project) => project.current.graph.graph.title === copyTitle);
}

// Opens the deletion question of the saved graph titled `title`.
export async function askToDelete(app, title) {
  await click(app, `#dialog-body [aria-label="Delete ${title}"]`);
  return dialogShowing(app, "Delete saved graph?");
}

// Deletes the open graph, titled `title`, from the Saved graphs list, going
// back to the list by Escape from the question once first; leaves the list
// open.
export async function deleteOpenGraph(app, title) {
  await click(app, '#app [data-action="saved-graphs"]');
  await dialogShowing(app, "Saved graphs");
  const question = await askToDelete(app, title);
  assert.ok(question.text.includes(`Delete ${title} from saved graphs on this computer?`), question.text);
  assert.ok(question.text.includes("Exported copies are unaffected. The current graph will close, including any unsaved changes."), question.text);
  await app.driver.actions().sendKeys(Key.ESCAPE).perform();
  await dialogShowing(app, "Saved graphs");
  await askToDelete(app, title);
  await click(app, '#dialog-body [data-action="confirm-delete-graph"]');
  await until(async () => (await toast(app)).text === `Deleted ${title}.`, { what: "the deletion notice" });
  return dialogShowing(app, "Saved graphs");
}

// From the demonstration case, titled `title`, to a blank graph with one new
// node `label` whose "＋ Add file" was pressed with `paths` picked; the
// caller waits for the notice it expects.
export async function attachToNewNode(app, title, label, paths) {
  await deleteOpenGraph(app, title);
  await click(app, '#dialog-body [data-action="close-dialog"]');
  await click(app, '#app .canvas-tools [data-action="add-node"]');
  await typeInto(app, '#editor-form input[name="label"]', label);
  await click(app, '#editor-dialog button[type="submit"]');
  await until(() => app.script('return document.getElementById("detail-dialog").open'), { what: "the new node's details" });
  app.answerDialog(paths);
  await click(app, '#detail-support [data-action="add-file"]');
}

// The revision of the library's only project once `condition` holds for it.
export function savedRecord(app, condition, what) {
  return until(() => {
    const record = readProjectRecord(app, "current.json");
    return record && condition(record) ? record : null;
  }, { timeout: 10000, what });
}

const saveState = (app) => app.script('return document.getElementById("local-save-status").dataset.state');

// The autosave has written every change.
export const allSaved = (app) => until(async () => (await saveState(app)) === "saved", { what: "every change saved" });

// A bounded check that the last action changed nothing: for twice the
// autosave's delay the page has nothing waiting to be saved and the
// library's record stays at `revision`; it fails at the first change.
export async function nothingSaved(app, revision) {
  const deadline = Date.now() + 2 * AUTOSAVE_DELAY_MS;
  do {
    assert.equal(await saveState(app), "saved", "nothing waits to be saved");
    assert.equal(readProjectRecord(app, "current.json").revision, revision, "no new revision");
    await sleep(100);
  } while (Date.now() < deadline);
}

// The 3D view's labels as shown.
export const shownLabels = (app) =>
  app.script(`return [...document.querySelectorAll("#graph-3d-labels .graph-3d-label")]
    .filter((label) => !label.hidden)
    .map((label) => {
      const box = label.getBoundingClientRect();
      return { id: label.dataset.id, text: label.textContent, left: box.left, top: box.top, width: box.width, height: box.height,
               selected: label.classList.contains("selected") };
    });`);

// Answers once the page has drawn `frames` more frames.
const framesDrawn = (app, frames) =>
  app.asyncScript(
    `const done = arguments[arguments.length - 1];
     let left = arguments[0];
     const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
     requestAnimationFrame(step);`,
    frames,
  );

// The labels stay put once the simulation and the camera's fit are done:
// the same over 400 ms and several drawn frames, since a loaded machine may
// draw no frame at all in 400 ms.
export async function labelsAtRest(app) {
  return until(
    async () => {
      const before = JSON.stringify(await shownLabels(app));
      await Promise.all([new Promise((done) => setTimeout(done, 400)), framesDrawn(app, 5)]);
      const after = await shownLabels(app);
      return after.length > 0 && before === JSON.stringify(after) ? after : null;
    },
    { timeout: 60000, interval: 200, what: "the 3D labels to come to rest" },
  );
}

// Waits until the drawing has stopped moving: no view motion under way
// (its picture stays moved until its end is written, even between frames
// that a loaded machine spaces far apart) and the nodes still over 300 ms
// and several drawn frames, since a loaded machine may draw no frame at
// all in 300 ms.
export function drawingAtRest(app) {
  const picture = () => app.script(`if (document.getElementById("graph-svg").style.transform !== "") return null;
    return [document.getElementById("graph-viewport").getAttribute("transform"),
      ...[...document.querySelectorAll("#graph-viewport .graph-node")].map((node) => node.getAttribute("transform"))].join();`);
  return until(async () => {
    const before = await picture();
    if (before === null) return false;
    await Promise.all([new Promise((done) => setTimeout(done, 300)), framesDrawn(app, 3)]);
    return before === (await picture());
  }, { timeout: 30000, what: "the drawing to come to rest" });
}

// A point on a link, away from every item shown there: a hidden link's
// point when `hidden`, else one where the shown link itself is on top.
export const pointOnLink = (app, hidden = false) =>
  app.script(`const hidden = arguments[0];
    const shown = '.graph-node:not([aria-hidden="true"]), .graph-edge:not([aria-hidden="true"])';
    for (const edge of document.querySelectorAll("#graph-viewport .graph-edge")) {
      if ((edge.getAttribute("aria-hidden") === "true") !== hidden) continue;
      const line = edge.querySelector(".line");
      const [x1, y1, x2, y2] = ["x1", "y1", "x2", "y2"].map((name) => line[name].baseVal.value);
      const matrix = line.getScreenCTM();
      for (const t of [0.5, 0.4, 0.6, 0.3, 0.7]) {
        const point = new DOMPoint(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t).matrixTransform(matrix);
        const top = document.elementFromPoint(point.x, point.y);
        const free = hidden ? top !== null && !top.closest(shown) : top?.closest(".graph-edge") === edge;
        if (free) return { id: edge.dataset.id, x: Math.round(point.x), y: Math.round(point.y) };
      }
    }
    return null;`, hidden);

// A user's click at a point of the window, answered once the page has had
// it (WebDriver may answer before), so that what it did not do can be told.
export async function clickAt(app, { x, y }) {
  await app.script(`window.pelorinClicks = 0;
    if (!window.pelorinClicksCounted) document.addEventListener("click", () => { window.pelorinClicks += 1; }, true);
    window.pelorinClicksCounted = true;`);
  await app.driver.actions({ async: true }).move({ x: Math.round(x), y: Math.round(y) }).click().perform();
  await until(() => app.script("return window.pelorinClicks > 0"), { what: "the click to reach the page" });
}

// A user's drag of a node by (dx, dy) pixels once the drawing has come to
// rest, as a user aims at a node standing still (a selection or a closed
// viewer may still be easing the view); answers the drop point.
export async function dragStillNode(app, id, dx, dy) {
  await drawingAtRest(app);
  return dragNode(app, id, dx, dy);
}

// Selects a node by its entry in the sidebar.
export const selectInSidebar = (app, id) => click(app, `#entity-list [data-select-node="${id}"]`);

// Attaches the picked files through "＋ Add file" of the open details of an
// item of the library's graph `graphId`, which has `listed` files before;
// answers the record saved with them.
export async function attachPicked(app, graphId, paths, listed) {
  app.answerDialog(paths);
  await click(app, '#detail-support [data-action="add-file"]');
  return until(() => {
    const saved = recordOf(app, graphId);
    return saved?.graph.attachments.length === listed + paths.length ? saved : null;
  }, { timeout: 30000, what: "the files attached and saved" });
}

// In the open details, the user opens the attachment's card and presses Enter on "Save copy"
// (the command that clicks waits for a navigation, and a download is none).
export async function pressSaveCopy(app, attachmentId) {
  const card = `#detail-support [data-sort-row="${attachmentId}"]`;
  const toggle = `${card} .attachment-toggle`;
  const expanded = await app.script("return document.querySelector(arguments[0]).getAttribute('aria-expanded')", toggle);
  if (expanded !== "true") await click(app, toggle);
  await app.driver.findElement(By.css(`${card} a[download]`)).sendKeys(Key.ENTER);
}

// Opens the detail dialog of a node chosen in the sidebar.
export async function openDetails(app, id) {
  await selectInSidebar(app, id);
  await click(app, '[data-action="open-details"]');
  await until(() => dialogOpen(app, "detail-dialog"), { what: `the details of ${id}` });
}

// The details of a node of the demonstration graph, opened once the page is
// live and the graph drawn.
export async function openDemoDetails(app, id) {
  await pageSettled(app);
  await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
  await openDetails(app, id);
}

export async function closeDetails(app) {
  await click(app, '#detail-dialog [data-action="close-detail"]');
  await until(async () => !(await dialogOpen(app, "detail-dialog")), { what: "the details closed" });
}

// Counts the page's unhandled promise rejections from now on.
export const watchRejections = (app) =>
  app.script(`window.pelorinRejections = [];
    window.addEventListener("unhandledrejection", (event) => window.pelorinRejections.push(String(event.reason?.stack ?? event.reason)));`);

export const rejections = (app) => app.script("return window.pelorinRejections");

// A user's press on Play of the media element that `selector` finds: the
// middle of a video, the second button of an audio control bar (after
// "back 15 seconds").
export async function pressPlayControl(app, selector) {
  const { left, top, width, height, video } = await app.script(`const media = document.querySelector(arguments[0]);
    const box = media.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height, video: media.localName === "video" };`, selector);
  const point = video ? { x: left + width / 2, y: top + height / 2 } : { x: left + 56, y: top + height / 2 };
  await app.driver.actions({ async: true }).move({ x: Math.round(point.x), y: Math.round(point.y) }).click().perform();
}

// Starts the media element that `selector` finds by pressing Play, muted
// first since the test screen has no sound. On a busy machine the controls
// may not take the first press yet: press again while paused.
export async function startPlayback(app, selector) {
  const paused = () => app.script("return document.querySelector(arguments[0]).paused;", selector);
  await app.script("document.querySelector(arguments[0]).muted = true;", selector);
  await until(async () => {
    if (!(await paused())) return true;
    await pressPlayControl(app, selector);
    return until(async () => !(await paused()), { timeout: 3000, what: "the press to start playback" }).catch(() => false);
  }, { timeout: 30000, what: "playback to start" });
}

// The presentation footer as shown: its status line, Next's label, the
// enabled navigation buttons and the focused control's action.
export const presentationFooter = (app) =>
  app.script(`const footer = document.getElementById("presentation-footer");
    const next = document.querySelector('#navigation-controls [data-action="navigation-next"]');
    return {
      shown: footer.getClientRects().length > 0,
      steps: document.getElementById("ordered-navigation").getClientRects().length > 0,
      status: document.getElementById("navigation-status").textContent,
      next: next?.getAttribute("aria-label") ?? null,
      enabled: [...document.querySelectorAll("#navigation-controls button:not([disabled])")].map((button) => button.dataset.action),
      focused: document.activeElement?.dataset.action ?? null,
    };`);

// The ids of the graph items drawn as selected.
export const selectedItems = (app) =>
  app.script('return [...document.querySelectorAll("#graph-viewport .selected")].map((item) => item.dataset.id)');

// The node stands in the middle of the graph host, in the drawing as
// written (no motion moves it any more).
export async function nodeCentred(app, id) {
  const [{ x, y }, host] = await Promise.all([
    nodeOnScreen(app, id),
    app.script(`const box = document.getElementById("graph-host").getBoundingClientRect();
      return document.getElementById("graph-svg").style.transform === "" && { x: box.left + box.width / 2, y: box.top + box.height / 2 };`),
  ]);
  return host && Math.abs(x - host.x) < 1.5 && Math.abs(y - host.y) < 1.5;
}

export const viewportTransform = (app) => app.script('return document.getElementById("graph-viewport").getAttribute("transform")');

export const settle = (app, body, ...args) =>
  app.asyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.resolve().then(() => (${body})).then((value) => done({ value }), (error) => done({ error: String(error) }));`,
    ...args,
  );

// White paper and dark letters: what a rendered page puts on the screen.
const PAPER_AND_INK = "(r, g, b) => { const light = (r + g + b) / 3; return light > 250 ? 'white' : light < 100 ? 'dark' : null; }";

// Below the PDF viewer's own toolbar, only a rendered page puts white
// paper and dark letters: answers their counts once it does.
export async function pdfRendered(app) {
  const frame = await app.script(`const box = document.querySelector("#preview-content .viewer-pdf").getBoundingClientRect();
    return [box.left + 40, box.top + 80, box.width - 80, Math.min(400, box.height - 100)].map(Math.round);`);
  return until(
    async () => {
      const found = await screenshotPixels(app, frame, PAPER_AND_INK);
      return found.shares?.white > 0.5 && found.counts?.dark > 200 ? found : null;
    },
    { timeout: 20000, interval: 500, what: "a rendered PDF page in the viewer's frame" },
  );
}

export const VIEWER_MEDIA = '#preview-content audio, #preview-content video';

// Opens the viewer on the first card of a node, chosen in the sidebar,
// once the view has eased to the node (the cards are laid out again then).
export async function openFirstCard(app, nodeId) {
  await selectInSidebar(app, nodeId);
  await drawingAtRest(app);
  await openShownCard(app, nodeId);
}

// Opens the viewer on the first card shown for the selected node `nodeId`.
export async function openShownCard(app, nodeId) {
  // The card row may still be drawn again (a still or a page laid out);
  // the click finds a replaced card again.
  await click(app, ".preview-card");
  await until(() => app.script('return document.getElementById("preview-dialog").open'), { what: "the viewer" });
}

// Starts the media element that `selector` finds (the viewer's by
// default) and answers its time once it has played past 0.3 s.
export async function pressPlay(app, selector = VIEWER_MEDIA) {
  await startPlayback(app, selector);
  return until(async () => {
    const time = await app.script("const media = document.querySelector(arguments[0]); return media.paused ? 0 : media.currentTime;", selector);
    return time > 0.3 ? time : null;
  }, { timeout: 20000, what: "playback to advance" });
}

// Seeks the viewer's media through the engine and answers where it landed.
export const seekTo = (app, target) =>
  settle(
    app,
    `(async () => {
      const media = document.querySelector(${JSON.stringify(VIEWER_MEDIA)});
      const seeked = new Promise((done) => media.addEventListener("seeked", done, { once: true }));
      media.currentTime = arguments[0];
      await seeked;
      return { target: arguments[0], position: media.currentTime, duration: media.duration, src: media.currentSrc };
    })()`,
    target,
  );

// What the planner shows: its count, status, the strip's labels as text,
// whether the strip holds any element made from a label, and the focus.
export const planner = (app) =>
  app.script(`const dialog = document.getElementById("planning-dialog");
    const strip = dialog.querySelector("#navigation-step-list");
    return {
      open: dialog.open,
      count: dialog.querySelector("[data-planner-count]")?.textContent,
      status: dialog.querySelector("#navigation-edit-status")?.textContent,
      labels: [...strip.querySelectorAll(".navigation-point-label")].map((label) => label.textContent),
      symbols: [...strip.querySelectorAll(".navigation-point")].map((point) => point.querySelector(".step-symbol")?.textContent ?? null),
      markup: strip.querySelector("b") !== null,
      focused: document.activeElement?.getAttribute("aria-label") ?? null,
      pressed: [...document.querySelectorAll('[data-action="navigation-edit"]')].map((button) => button.getAttribute("aria-pressed")),
    };`);

// The planner library's "Add" button of the item labelled `label`.
export const addButton = (label) => `#planning-dialog [data-planner="add"][aria-label="${CSS_ESCAPE(`Add ${label}`)}"]`;
// A double-quoted attribute value in a selector: quotes and backslashes escaped.
export const CSS_ESCAPE = (text) => text.replace(/["\\]/g, "\\$&");
