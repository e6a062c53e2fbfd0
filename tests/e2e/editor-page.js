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

// The one record file of the library's only project, or null.
export function readProjectRecord(app, name) {
  const folders = readdirSync(projectsFolder(app), { withFileTypes: true }).filter((entry) => entry.isDirectory());
  if (folders.length !== 1) return null;
  const file = join(projectsFolder(app), folders[0].name, name);
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
}
