// Presentation mode in the real window, on the demonstration case and its
// 32-step plan: the overview, steps that open their files in the viewer,
// the way back to the graph, transitions passed both ways, Restart and the
// way back to editing; the same walk in 3D.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { navigationLabel } from "../../frontend/navigation/navigation-texts.js";
import { until, withApp } from "./harness.js";
import {
  click, drawnCounts, labelsAtRest, nodeCentred, pageSettled, presentationFooter, selectedItems, shownLabels, viewportTransform,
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

    await click(app, NEXT);
    await showsNodeStep(app, 1);

    // From the third step, Next passes the transition to the fifth and
    // Previous comes back over it.
    await click(app, NEXT);
    await footerReads(app, statusAt(2));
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
