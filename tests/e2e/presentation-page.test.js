// The exported presentation page opened from disk, as its recipient opens
// it: the ZIP that the back end writes for the export case, unpacked, then
// loaded from file:// in Chromium without a network (every request
// recorded) and in WebKitGTK's MiniBrowser; the same page with its data
// broken or without its plan; the viewer within the window's room at sizes
// from a small laptop's up; and a page whose files given as PDFs are not,
// from disk and served over HTTP.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { By } from "selenium-webdriver";
import { until } from "./harness.js";
import { exportGraph, HOSTILE_NOTE, NAME, presentationZipOf, TITLE, viewerCase, writeExportFolder } from "./export-fixture.js";
import { serveFolder } from "./folder-server.js";
import { openInChromium, openInMiniBrowser, unpackPage } from "./offline-page.js";
import { assertViewerInRoom, viewerRoom, viewerShowing } from "./viewer-room.js";

const fixture = exportGraph();
const DATA_OPEN = '<script id="presentation-data" type="application/json">';

// The page of the export case, or of `graph` with the further `files`
// ({path, bytes}) in its folder, unpacked in a folder of its own.
function exportedPage(t, graph = fixture, files = []) {
  const work = mkdtempSync(join(tmpdir(), "pelorin-presentation-"));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const source = join(work, "source");
  writeExportFolder(source, graph);
  for (const { path, bytes } of files) writeFileSync(join(source, path), bytes);
  return unpackPage(presentationZipOf(source, work, NAME), join(work, "unpacked"));
}

// A copy of the page beside it, its data text replaced by `text`.
function pageWithData(file, suffix, text) {
  const page = readFileSync(file, "utf8");
  const start = page.indexOf(DATA_OPEN) + DATA_OPEN.length;
  const end = page.indexOf("</script>", start);
  const copy = join(dirname(file), `${basename(file, ".html")}-${suffix}.html`);
  writeFileSync(copy, page.slice(0, start) + text + page.slice(end));
  return copy;
}

function presentationData(file) {
  const page = readFileSync(file, "utf8");
  const start = page.indexOf(DATA_OPEN) + DATA_OPEN.length;
  return JSON.parse(page.slice(start, page.indexOf("</script>", start)));
}

// What the browser may ask for: the page's own files, data and blob URLs,
// and its own built-in pages (Chromium's PDF viewer).
const OFFLINE_SCHEMES = ["file:", "data:", "blob:", "chrome:", "chrome-extension:"];

const shownPage = (page) =>
  page.evaluate(() => {
    const footer = document.getElementById("presentation-footer");
    return {
      title: document.title,
      heading: document.getElementById("case-title").textContent,
      nodes: document.querySelectorAll("#graph-viewport .graph-node").length,
      empty: document.getElementById("empty-case").hidden ? null : document.getElementById("empty-case").textContent,
      footerShown: getComputedStyle(footer).display !== "none" && !footer.hidden,
      status: document.getElementById("navigation-status").textContent,
      viewer: document.getElementById("preview-dialog").open,
      hostileImages: document.querySelectorAll('img[src="x"]').length,
      mode: document.querySelector('.case-tools [aria-pressed="true"]').dataset.action,
    };
  });

const nodeHalo = (page, id) => page.locator(`#graph-viewport .graph-node[data-id="${id}"] .halo`);

// The viewer's own way back: "Back to graph" while it follows the plan,
// else its close box.
async function closeViewer(page) {
  await page.locator('#preview-content [data-action="viewer-return-graph"], #preview-content [data-action="close-viewer"]').click();
  await page.waitForFunction(() => !document.getElementById("preview-dialog").open);
}

async function mediaAdvances(page, selector) {
  await page.waitForFunction((media) => {
    const element = document.querySelector(media);
    return element && !element.paused && element.currentTime > 0.3;
  }, selector, { timeout: 30000 });
}

test("the presentation opened from disk in Chromium without a network: its title, graph, plan, files, media, 3D, text kept as text, no request leaves the page", async (t) => {
  const file = exportedPage(t);
  const data = presentationData(file);
  const broken = pageWithData(file, "broken", "{");
  const withoutPlan = { ...data, graph: { ...data.graph } };
  delete withoutPlan.graph.navigation;
  const planless = pageWithData(file, "planless", JSON.stringify(withoutPlan).replace(/</g, "\\u003c"));

  const browser = await openInChromium(file);
  t.after(() => browser.close());
  const { page, requests, errors } = browser;
  t.diagnostic(`Chromium ${browser.offline ? "in a network namespace of its own" : "with the machine's network (no namespace permitted)"}`);

  let shown = await until(async () => {
    const now = await shownPage(page);
    return now.nodes === fixture.nodes.length ? now : null;
  }, { timeout: 30000, what: "the graph drawn" });
  assert.deepEqual(shown, {
    title: TITLE, heading: TITLE, nodes: fixture.nodes.length, empty: null, footerShown: true,
    status: "1 of 3 · Full graph view", viewer: false, hostileImages: 0, mode: "view-2d",
  });

  // Without a saved layout the page opened in 2D. Next walks the plan: the
  // map's picture, then the statement, which plays by itself and marks its
  // words.
  await page.locator('#navigation-controls [data-action="navigation-next"]').click();
  await page.waitForFunction(() => {
    const image = document.querySelector("#preview-content .viewer-image");
    return image?.complete && image.naturalWidth > 0;
  }, null, { timeout: 20000 });
  assert.equal(await page.locator("#graph-preview .preview-notes").textContent(), HOSTILE_NOTE, "the note is text");
  await page.locator('#navigation-controls [data-action="navigation-next"]').click();
  await mediaAdvances(page, "#preview-content audio");
  await page.waitForFunction(() => document.querySelector("#preview-content .transcript-word.is-current") !== null, null, { timeout: 20000 });
  assert.equal((await shownPage(page)).status, "3 of 3 · Statement.mp3 · Node · Statement");

  // The report, chosen on the graph, opens in the browser's PDF viewer.
  await closeViewer(page);
  await nodeHalo(page, "report").click();
  await page.locator(".preview-card").first().click();
  const pdf = fixture.attachments.find((attachment) => attachment.id === "att-report").path;
  await until(() => page.frames().some((frame) => frame.url().endsWith(pdf)), { what: "the PDF's frame" });
  await closeViewer(page);

  // 3D draws every node's label over a live WebGL canvas.
  await page.locator('.case-tools [data-action="view-3d"]').click();
  await page.waitForFunction((count) => {
    const canvas = document.querySelector("#graph-3d canvas");
    const context = canvas?.getContext("webgl2");
    return context && !context.isContextLost() && document.querySelectorAll("#graph-3d-labels .graph-3d-label").length === count;
  }, fixture.nodes.length, { timeout: 30000 });
  assert.equal(await page.locator('.case-tools [data-action="view-3d"]').getAttribute("aria-pressed"), "true");
  await page.locator('.case-tools [data-action="view-2d"]').click();

  // The film's card shows a still; the film plays by itself, full screen.
  await nodeHalo(page, "film").click();
  await page.waitForSelector(".preview-card canvas.preview-video-still", { timeout: 20000 });
  await page.locator(".preview-card").first().click();
  await mediaAdvances(page, "#preview-content video");

  // Data that is no JSON: the page says so with the parser's own message.
  await page.goto(pathToFileURL(broken).href);
  const parserMessage = await page.evaluate(() => { try { JSON.parse("{"); return null; } catch (error) { return error.message; } });
  shown = await shownPage(page);
  assert.deepEqual([shown.heading, shown.empty, shown.nodes], ["Could not open presentation", parserMessage, 0]);

  // Without a plan, the whole graph and no footer.
  await page.goto(pathToFileURL(planless).href);
  shown = await until(async () => {
    const now = await shownPage(page);
    return now.nodes === fixture.nodes.length ? now : null;
  }, { what: "the graph without a plan" });
  assert.deepEqual([shown.heading, shown.footerShown, shown.empty], [TITLE, false, null]);

  const strays = requests.filter((url) => !OFFLINE_SCHEMES.some((scheme) => url.startsWith(scheme)));
  assert.deepEqual(strays, [], "no request leaves the page");
  assert.ok(requests.some((url) => url.endsWith(pdf)), "the PDF was read beside the page");
  // The broken page's own failure is shown, not logged.
  assert.deepEqual(errors, []);
});

test("the page in Chromium at 1024×640, 1280×720 and 1400×900: the viewer of a picture, a PDF and a node's two files ends above the footer, every control in reach", async (t) => {
  const graph = viewerCase();
  const file = exportedPage(t, graph);
  const browser = await openInChromium(file);
  t.after(() => browser.close());
  const { page } = browser;
  const next = page.locator('#navigation-controls [data-action="navigation-next"]');
  const viewerOn = (name) => page.waitForFunction(viewerShowing, name, { timeout: 20000 });
  const pdfControls = ["Full screen", "iframe"];
  const steps = ["Previous item", "Next item"];
  for (const { width, height } of [{ width: 1024, height: 640 }, { width: 1280, height: 720 }, { width: 1400, height: 900 }]) {
    const where = (what) => `${width}×${height}, ${what}`;
    await page.setViewportSize({ width, height });
    await page.goto(pathToFileURL(file).href);
    await page.waitForFunction((count) => document.querySelectorAll("#graph-viewport .graph-node").length === count, graph.nodes.length, { timeout: 30000 });

    await next.click();
    await viewerOn("Shore map.jpg");
    assertViewerInRoom(await page.evaluate(viewerRoom), ["Back to graph"], where("the picture's step"));
    await next.click();
    await viewerOn("Brigade report.pdf");
    assertViewerInRoom(await page.evaluate(viewerRoom), ["Back to graph", ...pdfControls], where("the PDF's step"));

    // The report's card opens a viewer with steps between its two files.
    await closeViewer(page);
    await nodeHalo(page, "report").click();
    await page.locator(".preview-card").first().click();
    await viewerOn("Brigade report.pdf");
    assertViewerInRoom(await page.evaluate(viewerRoom), ["Close viewer", ...pdfControls, ...steps], where("the report's card"));
    await page.locator('#preview-content [data-action="viewer-step"][data-step="1"]').click();
    await viewerOn("Shore map.jpg");
    assertViewerInRoom(await page.evaluate(viewerRoom), ["Close viewer", ...steps], where("the report's second file"));
  }
});

test("the presentation opened from disk in WebKitGTK's MiniBrowser: its title and graph, and the film plays muted", async (t) => {
  const file = exportedPage(t);
  const browser = await openInMiniBrowser(file, { name: t.name });
  t.after(() => browser.close());
  const { driver } = browser;
  await until(() => driver.executeScript(`return document.querySelectorAll("#graph-viewport .graph-node").length === ${fixture.nodes.length}`), {
    timeout: 30000, what: "the graph drawn",
  });
  assert.equal(await driver.getTitle(), TITLE);
  assert.equal(await driver.executeScript('return document.getElementById("case-title").textContent'), TITLE);
  // The film from its card, muted, since audio there needs a click first.
  const film = await driver.executeScript('const box = document.querySelector(\'#graph-viewport .graph-node[data-id="film"] .halo\').getBoundingClientRect(); return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };');
  await driver.actions({ async: true }).move(film).click().perform();
  await until(() => driver.executeScript('return document.querySelector(".preview-card") !== null'), { what: "the film's card" });
  await driver.findElement(By.css(".preview-card")).click();
  await until(() => driver.executeScript('return document.querySelector("#preview-content video") !== null'), { what: "the film in the viewer" });
  await driver.executeScript('document.querySelector("#preview-content video").muted = true');
  // A press that a busy page does not take yet is repeated while paused.
  const video = () => driver.executeScript('const video = document.querySelector("#preview-content video"); return { paused: video.paused, time: video.currentTime };');
  await until(async () => {
    const { paused, time } = await video();
    if (paused) await driver.findElement(By.css("#preview-content video")).click();
    return !paused && time > 0.3;
  }, { timeout: 30000, interval: 1500, what: "the film to play" });
});

// Files given as PDFs that are not: an HTML page under an HTML name, one
// under a PDF name, and one that begins with the PDF header. Their script
// marks every window it reaches and the storage of its origin.
const HOSTILE_SCRIPT = `<script>
for (const target of [window, parent, top]) { try { target.hostileRan = true; } catch {} }
try { localStorage.setItem("hostile-ran", "yes"); } catch {}
</script>`;
const HOSTILE = [
  { id: "att-page", path: "assets/documents/notice.html", bytes: `<!doctype html><title>Notice</title>${HOSTILE_SCRIPT}` },
  { id: "att-named-pdf", path: "assets/documents/notice.pdf", bytes: `<!doctype html><title>Notice</title>${HOSTILE_SCRIPT}` },
  { id: "att-headed", path: "assets/documents/headed.html", bytes: `%PDF-1.4\n<!doctype html>${HOSTILE_SCRIPT}` },
];

// The export case without its plan, so that every node is there to click.
function hostileGraph() {
  const graph = exportGraph();
  delete graph.navigation;
  for (const { id, path } of HOSTILE) {
    graph.attachments.push({ id, path, name: basename(path), mime: "application/pdf", source: "" });
    graph.nodes.push({ id: `node-${id}`, typeId: "item", label: basename(path), notes: "", properties: {}, attachmentIds: [id] });
  }
  return graph;
}

// Whether a hostile script ran anywhere the page can tell: a mark on the
// page or one of its frames, or in its origin's storage.
async function hostileMarks(page) {
  const frames = await Promise.all(page.frames().map((frame) => frame.evaluate(() => window.hostileRan === true).catch(() => false)));
  return { frames: frames.filter(Boolean).length, storage: await page.evaluate(() => localStorage.getItem("hostile-ran")) };
}

// Fits the graph first: a selection moves the view, and a node at the
// edge would be out of reach.
async function openFileOf(page, nodeId) {
  await page.locator('.case-tools [data-action="fit"]').click();
  await nodeHalo(page, nodeId).click();
  await page.locator(".preview-card").first().click();
  await page.waitForFunction(() => document.getElementById("preview-dialog").open);
}

test("files given as PDFs that are not run nothing in the exported page, from disk or served over HTTP; the real PDF still shows", async (t) => {
  const graph = hostileGraph();
  const file = exportedPage(t, graph, HOSTILE);
  const server = await serveFolder(dirname(file));
  t.after(() => server.close());
  const pdf = fixture.attachments.find((attachment) => attachment.id === "att-report").path;

  for (const address of [file, `${server.origin}/${encodeURIComponent(basename(file))}`]) {
    const browser = await openInChromium(address);
    try {
      const { page, requests } = browser;
      await until(async () => (await shownPage(page)).nodes === graph.nodes.length, { timeout: 30000, what: `the graph drawn from ${address}` });
      for (const { id, path } of HOSTILE) {
        await openFileOf(page, `node-${id}`);
        const shown = await page.evaluate(() => ({
          text: document.querySelector("#preview-content .viewer-body p")?.textContent ?? null,
          frames: document.querySelectorAll("#preview-content iframe").length,
        }));
        assert.deepEqual(shown, { text: "A preview is not available for this file.", frames: 0 }, `${path} from ${address}`);
        assert.deepEqual(await hostileMarks(page), { frames: 0, storage: null }, `${path} from ${address}`);
        await closeViewer(page);
        assert.deepEqual(requests.filter((url) => url.endsWith(path)), [], `${path} was never loaded from ${address}`);
      }

      // The real PDF opens in the browser's PDF viewer.
      await openFileOf(page, "report");
      await until(() => page.frames().some((frame) => frame.url().endsWith(pdf)) && page.frames().some((frame) => frame.url().startsWith("chrome-extension:")), {
        timeout: 30000, what: `the PDF viewer from ${address}`,
      });
      assert.deepEqual(await hostileMarks(page), { frames: 0, storage: null });
    } finally {
      await browser.close();
    }
  }
});

// Fits the graph, then clicks the node `id` where it is drawn (WebKit's
// driver clicks no SVG element itself) and opens its first card.
async function openFileInMiniBrowser(driver, id) {
  await driver.findElement(By.css('.case-tools [data-action="fit"]')).click();
  const at = await driver.executeScript(`const box = document.querySelector('#graph-viewport .graph-node[data-id="${id}"] .halo').getBoundingClientRect();
    return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`);
  await driver.actions({ async: true }).move(at).click().perform();
  await until(() => driver.executeScript('return document.querySelector(".preview-card") !== null'), { what: `the card of ${id}` });
  await driver.findElement(By.css(".preview-card")).click();
  await until(() => driver.executeScript('return document.getElementById("preview-dialog").open'), { what: `the viewer of ${id}` });
}

test("in WebKitGTK's MiniBrowser the real PDF shows in its PDF viewer and a file given as a PDF that is not one shows a text", async (t) => {
  const graph = hostileGraph();
  const file = exportedPage(t, graph, HOSTILE);
  const browser = await openInMiniBrowser(file, { name: t.name });
  t.after(() => browser.close());
  const { driver } = browser;
  await until(() => driver.executeScript(`return document.querySelectorAll("#graph-viewport .graph-node").length === ${graph.nodes.length}`), {
    timeout: 30000, what: "the graph drawn",
  });
  const closeViewer = async () => {
    await driver.findElement(By.css('#preview-content [data-action="close-viewer"]')).click();
    await until(() => driver.executeScript('return !document.getElementById("preview-dialog").open'), { what: "the viewer to close" });
  };

  for (const { id, path } of HOSTILE) {
    await openFileInMiniBrowser(driver, `node-${id}`);
    const shown = await driver.executeScript(`return { text: document.querySelector("#preview-content .viewer-body p")?.textContent ?? null,
      frames: document.querySelectorAll("#preview-content iframe").length, ran: window.hostileRan ?? null, storage: localStorage.getItem("hostile-ran") };`);
    assert.deepEqual(shown, { text: "A preview is not available for this file.", frames: 0, ran: null, storage: null }, path);
    await closeViewer();
  }

  await openFileInMiniBrowser(driver, "report");
  const frame = await until(async () => (await driver.findElements(By.css("#preview-content iframe")))[0], { what: "the PDF's frame" });
  await driver.switchTo().frame(frame);
  await until(() => driver.executeScript('return document.contentType === "application/pdf" && document.querySelector(\'iframe[src^="webkit-pdfjs-viewer:"]\') !== null'), {
    timeout: 30000, what: "the PDF in WebKit's own viewer",
  });
  await driver.switchTo().defaultContent();
});
