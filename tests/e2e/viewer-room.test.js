// The attachment viewer in presentation mode on laptop screens, where the
// window is fitted to the work area: opened by the plan on a picture and on
// a PDF, and from a node's card with its steps between two files, it ends
// above the presentation footer, and a click at the centre of each of its
// controls and of the footer's reaches that control.
import { test } from "node:test";
import { until, withApp } from "./harness.js";
import { click, clickAt, drawingAtRest, drawnCounts, nodeOnScreen, openShownCard, pageSettled, presentationFooter } from "./editor-page.js";
import { seedExportProject, viewerCase } from "./export-fixture.js";
import { assertViewerInRoom, viewerRoom, viewerShowing } from "./viewer-room.js";

const graph = viewerCase();
const NEXT = '#navigation-controls [data-action="navigation-next"]';
const PDF_CONTROLS = ["Full screen", "iframe"];
const STEPS = ["Previous item", "Next item"];

const room = (app) => app.script(`return (${viewerRoom})();`);
const viewerOn = (app, name) => until(() => app.script(`return (${viewerShowing})(arguments[0]);`, name), { what: `the viewer on ${name}` });

for (const screen of ["1280x720", "1366x768"]) {
  test(`presentation mode on a ${screen} screen: the viewer of a picture, a PDF and a node's two files ends above the footer, every control in reach`, async (t) => {
    await withApp(t, { screen, prepare: (app) => seedExportProject(app, graph) }, async (app) => {
      await pageSettled(app);
      await until(async () => (await drawnCounts(app)).nodes === graph.nodes.length, { what: "the seeded case" });
      t.diagnostic(`the window's page is ${await app.script("return `${innerWidth}×${innerHeight}`")}`);
      await click(app, '[data-action="presentation"]');
      await until(async () => (await presentationFooter(app)).status === "1 of 3 · Full graph view", { what: "the plan's first step" });

      await click(app, NEXT);
      await viewerOn(app, "Shore map.jpg");
      assertViewerInRoom(await room(app), ["Back to graph"], "the picture's step");
      await click(app, NEXT);
      await viewerOn(app, "Brigade report.pdf");
      assertViewerInRoom(await room(app), ["Back to graph", ...PDF_CONTROLS], "the PDF's step");
      await app.screenshot("pdf-step");

      // Back at the graph, the report's card opens a viewer with steps
      // between its two files; Next item, clicked, shows the second.
      await click(app, '#preview-content [data-action="viewer-return-graph"]');
      await drawingAtRest(app);
      await clickAt(app, await nodeOnScreen(app, "report"));
      await drawingAtRest(app);
      await openShownCard(app, "report");
      await viewerOn(app, "Brigade report.pdf");
      assertViewerInRoom(await room(app), ["Close viewer", ...PDF_CONTROLS, ...STEPS], "the report's card");
      await click(app, '#preview-content [data-action="viewer-step"][data-step="1"]');
      await viewerOn(app, "Shore map.jpg");
      assertViewerInRoom(await room(app), ["Close viewer", ...STEPS], "the report's second file");
    });
  });
}
