// Presentation mode in the real window, on the demonstration case and its
// 32-step plan: the overview, steps that open their files in the viewer
// following the plan (a picture, audio, a PDF and a film), the way back to
// the graph, transitions passed both ways, Restart and the way back to
// editing; the same walk in 3D.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { Key } from "selenium-webdriver";
import { navigationLabel } from "../../frontend/navigation/navigation-texts.js";
import { PRESS_PLAY } from "../../frontend/viewer/viewer-markup.js";
import { until, withApp } from "./harness.js";
import {
  click, drawnCounts, labelsAtRest, nodeCentred, pageSettled, presentationFooter, selectedItems, shownLabels, startPlayback,
  viewportTransform,
} from "./editor-page.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const STEPS = demo.navigation.steps;
const statusAt = (index) => `${index + 1} of ${STEPS.length} · ${navigationLabel(demo, STEPS[index])}`;
const READY = `${STEPS.length} steps · Ready to start`;

const NEXT = '#navigation-controls [data-action="navigation-next"]';
const PREVIOUS = '#navigation-controls [data-action="navigation-previous"]';
const RESTART = '#navigation-controls [data-action="navigation-restart"]';

const footerReads = (app, status) =>
  until(async () => (await presentationFooter(app)).status === status, { what: `the status "${status}"` });

// A node step ends with its node selected in the middle of the view.
async function showsNodeStep(app, index) {
  await footerReads(app, statusAt(index));
  assert.deepEqual(await selectedItems(app), [STEPS[index].id]);
  await until(() => nodeCentred(app, STEPS[index].id), { what: `step ${index + 1} in the middle` });
}

const stepFile = (index) => demo.attachments.find((attachment) => attachment.id === STEPS[index].attachmentId);

// The viewer as shown: its file's name and kind, the plan's way back and
// the viewer's own step buttons.
const viewerShown = (app) =>
  app.script(`const content = document.getElementById("preview-content");
    const kinds = { image: "img.viewer-image", pdf: "iframe.viewer-pdf", audio: "audio", video: "video.viewer-video" };
    return {
      open: document.getElementById("preview-dialog").open,
      name: content.querySelector(".viewer-head h2")?.textContent ?? null,
      kind: Object.keys(kinds).find((kind) => content.querySelector(".viewer-body " + kinds[kind])?.getAttribute("src")) ?? null,
      back: content.querySelector('[data-action="viewer-return-graph"]') !== null,
      steps: content.querySelectorAll('[data-action="viewer-step"]').length,
    };`);

// A step with a file opens it in the viewer, following the plan. A PDF's
// frame gets its file once the file is found to be one.
async function showsFileStep(app, index, kind) {
  await footerReads(app, statusAt(index));
  const name = stepFile(index).name;
  const shown = await until(async () => {
    const viewer = await viewerShown(app);
    return viewer.open && viewer.name === name && viewer.kind !== null ? viewer : null;
  }, { what: `the viewer on ${name}` });
  assert.deepEqual(shown, { open: true, name, kind, back: true, steps: 0 });
}

// Next, then the status of the step it leads to.
async function nextTo(app, index) {
  await click(app, NEXT);
  await footerReads(app, statusAt(index));
}

// Exactly one of: the audio plays by itself, or a line asks for Play (the
// engine refuses sound without a recent click); a press on Play then
// starts it and takes the line away.
async function audioPlaysOrAsks(app) {
  const audio = () => app.script(`const content = document.getElementById("preview-content");
    const media = content.querySelector("audio");
    return media && { playing: !media.paused, asked: content.querySelector(".viewer-media-status")?.textContent ?? null };`);
  const settled = await until(async () => {
    const state = await audio();
    return state && (state.playing || state.asked !== null) ? state : null;
  }, { what: "the audio to play or ask for Play" });
  assert.ok(settled.playing ? settled.asked === null : settled.asked === PRESS_PLAY, JSON.stringify(settled));
  if (settled.playing) return "played by itself";
  await startPlayback(app, "#preview-content audio");
  await until(async () => (await audio()).asked === null, { what: "the line to go once playback started" });
  return "asked for Play";
}

async function demoShown(app) {
  await pageSettled(app);
  await until(async () => (await drawnCounts(app)).nodes === demo.nodes.length, { what: "the demonstration graph" });
}

test("the plan in 2D: the overview first, a node step, transitions passed both ways, Restart, back to editing", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await demoShown(app);
    await click(app, '[data-action="presentation"]');
    await footerReads(app, statusAt(0));
    const started = await presentationFooter(app);
    assert.deepEqual(
      { ...started, status: undefined },
      { shown: true, steps: true, status: undefined, next: "Next step", enabled: ["navigation-restart", "navigation-next"], focused: "navigation-next" },
    );
    assert.deepEqual(await selectedItems(app), []);
    assert.equal(await app.script('return document.querySelector(".canvas-toolbar").getClientRects().length'), 0, "no editing tools");
    // The overview is there at once.
    const overview = await viewportTransform(app);

    // The map opens in the viewer, where Escape and the arrows do nothing.
    await click(app, NEXT);
    await showsNodeStep(app, 1);
    await showsFileStep(app, 1, "image");
    await app.driver.actions({ async: true }).sendKeys(Key.ESCAPE, Key.ARROW_RIGHT, Key.ARROW_LEFT).perform();
    assert.deepEqual([await viewerShown(app), (await presentationFooter(app)).status],
      [{ open: true, name: stepFile(1).name, kind: "image", back: true, steps: 0 }, statusAt(1)]);

    // "Back to graph" eases to the overview and clears the selection.
    await click(app, '#preview-content [data-action="viewer-return-graph"]');
    await until(async () => !(await viewerShown(app)).open && (await viewportTransform(app)) === overview
      && (await app.script('return document.getElementById("graph-svg").style.transform')) === "", { what: "the overview again" });
    assert.deepEqual(await selectedItems(app), []);

    // From the third step, Next passes the transition to the fifth and
    // Previous comes back over it.
    await nextTo(app, 2);
    await showsFileStep(app, 2, "image");
    assert.equal(STEPS[3].autoAdvance, true);
    await click(app, NEXT);
    await showsNodeStep(app, 4);
    await click(app, PREVIOUS);
    await showsNodeStep(app, 2);

    // Restart: the overview at once.
    await click(app, RESTART);
    const restarted = await presentationFooter(app);
    assert.deepEqual([restarted.status, restarted.next, restarted.enabled], [READY, "Start plan", ["navigation-next"]]);
    assert.equal(await viewportTransform(app), overview);
    assert.deepEqual(await selectedItems(app), []);
    await click(app, NEXT);
    await footerReads(app, statusAt(0));

    await click(app, '[data-action="presentation-exit"]');
    assert.deepEqual(
      await app.script(`return [document.getElementById("presentation-footer").getClientRects().length,
        document.activeElement.dataset.action, document.getElementById("app").classList.contains("presenting")]`),
      [0, "presentation", false],
    );

    // Again, on to the statement, a report and the film (last: it may take
    // the whole screen), passing transitions.
    await click(app, '[data-action="presentation"]');
    await footerReads(app, statusAt(0));
    for (const index of [1, 2, 4, 5, 6, 7, 9, 10]) await nextTo(app, index);
    await showsFileStep(app, 10, "audio");
    t.diagnostic(`the statement's audio ${await audioPlaysOrAsks(app)}`);
    for (const index of [11, 12, 14]) await nextTo(app, index);
    await showsFileStep(app, 14, "pdf");
    for (const index of [15, 16, 17, 19]) await nextTo(app, index);
    await showsFileStep(app, 19, "video");
  });
});

test("the same walk in 3D moves the camera to each node", async (t) => {
  await withApp(t, { screen: "1280x800" }, async (app) => {
    await demoShown(app);
    await click(app, '.view-switch [data-action="view-3d"]');
    await labelsAtRest(app);
    await click(app, '[data-action="presentation"]');
    await footerReads(app, statusAt(0));
    // The node of a step comes to the middle of the view: its label stands
    // centred just above it.
    const labelCentred = async (id) => {
      const host = await app.script(`const box = document.getElementById("graph-3d").getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
      const label = (await shownLabels(app)).find((shown) => shown.selected);
      return label?.id === id && Math.abs(label.left + label.width / 2 - host.x) < 12 && Math.abs(label.top + label.height - (host.y - 20)) < 12;
    };
    for (const index of [1, 2, 4]) {
      await click(app, NEXT);
      await footerReads(app, statusAt(index));
      await until(() => labelCentred(STEPS[index].id), { timeout: 20000, what: `step ${index + 1} in the middle` });
    }
    await click(app, RESTART);
    assert.equal((await presentationFooter(app)).status, READY);
  });
});
