// Readings of the editor page and of the project library for the window tests.
import { readdirSync, readFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { until } from "./harness.js";

// The start-up restore has answered and the page is live again.
export function pageSettled(app) {
  return until(
    () => app.script('return document.getElementById("app").inert === false && document.getElementById("local-save-status").dataset.state !== "saving"'),
    { timeout: 15000, what: "the page to become live" },
  );
}

export function toast(app) {
  return app.script(`const toast = document.getElementById("toast");
    return { text: toast.textContent, error: toast.classList.contains("error"), visible: toast.classList.contains("visible") };`);
}

export function drawnCounts(app) {
  return app.script(`return { nodes: document.querySelectorAll("#graph-viewport .graph-node").length,
    edges: document.querySelectorAll("#graph-viewport .graph-edge").length };`);
}

function projectsFolder(app) {
  return join(app.env.XDG_DATA_HOME, "com.pelorinworks.graph.prototype/prototype/projects");
}

// The folder of the library's only project, or null.
export function projectFolder(app) {
  const folders = readdirSync(projectsFolder(app), { withFileTypes: true }).filter((entry) => entry.isDirectory());
  return folders.length === 1 ? join(projectsFolder(app), folders[0].name) : null;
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

// Where a node's centre is on the screen, and the 2D viewport.
const nodeOnScreen = (app, id) =>
  app.script(
    `const group = [...document.querySelectorAll("#graph-viewport .graph-node")].find((node) => node.dataset.id === arguments[0]);
     const halo = group.querySelector(".halo").getBoundingClientRect();
     const svg = document.getElementById("graph-svg").getBoundingClientRect();
     const [, x, y, k] = document.getElementById("graph-viewport").getAttribute("transform")
       .match(/translate\\(([-\\d.e]+)[ ,]+([-\\d.e]+)\\) scale\\(([-\\d.e]+)\\)/).map(Number);
     return { x: halo.left + halo.width / 2, y: halo.top + halo.height / 2, svg: { left: svg.left, top: svg.top }, viewport: { x, y, k } };`,
    id,
  );

// Drags a node by (dx, dy) pixels in small steps; answers the drop point in
// graph units.
export async function dragNode(app, id, dx, dy) {
  const start = await nodeOnScreen(app, id);
  const from = { x: Math.round(start.x), y: Math.round(start.y) };
  const steps = 6;
  let actions = app.driver.actions({ async: true }).move({ x: from.x, y: from.y }).press();
  for (let step = 1; step <= steps; step += 1) {
    actions = actions.move({ x: from.x + Math.round((dx * step) / steps), y: from.y + Math.round((dy * step) / steps) });
  }
  await actions.release().perform();
  const { svg, viewport } = start;
  return { x: (from.x + dx - svg.left - viewport.x) / viewport.k, y: (from.y + dy - svg.top - viewport.y) / viewport.k };
}
