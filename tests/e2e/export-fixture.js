// A small graph folder for the export tests, imported into the library
// before the program starts: a picture and a PDF of the demonstration case,
// a statement with its word-timed transcript, a film, a plan of three steps
// and texts that must stay text (a hostile title and note).
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { presentationName } from "../../frontend/model/export-names.js";
import { runCommands } from "./harness.js";

const demoAsset = (path) => new URL(`../../demo/${path}`, import.meta.url);

export const TITLE = 'Q&A <plan> "x" __PRESENTATION_DATA__';
export const HOSTILE_NOTE = "</script><img src=x onerror=alert(1)>";
export const NAME = presentationName(TITLE);

const FILES = [
  { id: "att-map", path: "assets/images/shore-map.jpg", name: "Shore map.jpg", mime: "image/jpeg", from: "assets/images/ardlemere-north-shore-map.jpg" },
  { id: "att-report", path: "assets/documents/brigade-report.pdf", name: "Brigade report.pdf", mime: "application/pdf", from: "assets/documents/fire-brigade-incident-report.pdf" },
  { id: "att-statement", path: "assets/audio/statement.mp3", name: "Statement.mp3", mime: "audio/mpeg", from: "assets/audio/ottilie-brisk-witness-statement.mp3", transcriptId: "att-transcript" },
  { id: "att-transcript", path: "assets/audio/statement.json", name: "Statement transcript.json", mime: "application/json" },
  { id: "att-film", path: "assets/video/survey-film.mp4", name: "Survey film.mp4", mime: "video/mp4", from: "assets/video/shoreline-survey-film-1958.mp4" },
];

// Words from the start of the recording, so that playing marks one soon.
export const TRANSCRIPT = {
  format: "aurelite.audio-transcript",
  schemaVersion: 1,
  timeUnit: "milliseconds",
  audio: { file: "statement.mp3" },
  durationMs: 6000,
  passages: [{
    speakerName: "Witness",
    text: "I saw the light go out.",
    startMs: 0,
    endMs: 6000,
    words: ["I", "saw", "the", "light", "go", "out"].map((text, index, words) => {
      const startOffset = words.slice(0, index).reduce((length, word) => length + word.length + 1, 0);
      return { text, startOffset, endOffset: startOffset + text.length, startMs: index * 1000, endMs: index * 1000 + 900 };
    }),
  }],
};

const node = (id, label, notes, attachmentIds) => ({ id, typeId: "item", label, notes, properties: {}, attachmentIds });
const edge = (id, sourceId, targetId) => ({ id, sourceId, targetId, typeId: "relates", status: "documented", notes: "", attachmentIds: [] });

export function exportGraph() {
  return {
    schemaVersion: 1,
    graph: { id: "graph-export-case", title: TITLE, description: "A small case to export.", createdAt: "2024-01-01T00:00:00.000Z", updatedAt: "2024-01-01T00:00:00.000Z" },
    nodeTypes: [{ id: "item", label: "Item", color: "#2f6fb0", shape: "circle" }],
    edgeTypes: [{ id: "relates", label: "relates to", color: "#7a8b99", directed: true }],
    nodes: [
      node("map", "Shore map", HOSTILE_NOTE, ["att-map"]),
      node("statement", "Statement", "What the witness saw.", ["att-statement"]),
      node("report", "Brigade report", "", ["att-report"]),
      node("film", "Survey film", "", ["att-film"]),
    ],
    edges: [edge("map-statement", "map", "statement"), edge("statement-report", "statement", "report"), edge("report-film", "report", "film")],
    attachments: FILES.map(({ from, ...attachment }) => ({ ...attachment, source: "Demonstration media" })),
    navigation: {
      steps: [{ kind: "graph" }, { kind: "node", id: "map", attachmentId: "att-map" }, { kind: "node", id: "statement", attachmentId: "att-statement" }],
    },
  };
}

// The export case with a plan that opens the map's picture and then the
// report's PDF; the report's node holds the map too, so that its viewer
// steps between two files.
export function viewerCase() {
  const graph = exportGraph();
  graph.nodes.find((node) => node.id === "report").attachmentIds.push("att-map");
  graph.navigation.steps = [
    { kind: "graph" }, { kind: "node", id: "map", attachmentId: "att-map" }, { kind: "node", id: "report", attachmentId: "att-report" },
  ];
  return graph;
}

// Writes the graph folder of `graph` (the export case by default) into
// `folder`; answers the graph document.
export function writeExportFolder(folder, graph = exportGraph()) {
  for (const { path, from } of FILES) {
    mkdirSync(dirname(join(folder, path)), { recursive: true });
    if (from) copyFileSync(demoAsset(from), join(folder, path));
  }
  writeFileSync(join(folder, "assets/audio/statement.json"), JSON.stringify(TRANSCRIPT));
  writeFileSync(join(folder, "graph.json"), JSON.stringify(graph, null, 2));
  return graph;
}

// The answer line of command `id` among the runner's output lines.
const answerOf = (lines, id) => lines.find((line) => line.startsWith(`ok ${id} `) || line.startsWith(`err ${id} `));

// Imports the graph folder `source` into the library at `root`.
function importFolder(root, source) {
  const answer = answerOf(runCommands(root, ["1 import_project"], ["--folder", source]), 1);
  if (!answer?.startsWith("ok 1 ")) throw new Error(`importing ${source}: ${answer}`);
}

// Imports the folder of `graph` (the export case by default) into the
// program's library, which then restores it; `addFiles` (folder) writes the
// files of attachments the graph adds to the case.
export function seedExportProject(app, graph, addFiles) {
  const source = join(app.folder, "source");
  writeExportFolder(source, graph);
  addFiles?.(source);
  importFolder(app.libraryRoot, source);
}

// The presentation ZIP of the graph folder `source`, written by the back
// end's export through the command runner on a library of its own in
// `work`; answers the ZIP's path.
export function presentationZipOf(source, work, name) {
  const root = join(work, "library");
  importFolder(root, source);
  const zip = join(work, `${name}.zip`);
  const lines = runCommands(root, [
    "1 restore_project",
    `2 export_presentation {"session":@session,"revision":@revision,"name":${JSON.stringify(name)},"job":"offline"}`,
  ], ["--save", zip]);
  if (answerOf(lines, 2) !== "ok 2 true") throw new Error(`exporting ${source}: ${answerOf(lines, 2)}`);
  return zip;
}
