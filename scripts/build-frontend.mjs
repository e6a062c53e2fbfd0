// Builds the front end into dist-desktop/: the editor page, its script
// bundled by esbuild, the presentation viewer template and the icon catalogue.
import { build } from "esbuild";
import { copyFile, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const frontend = join(root, "frontend");
const dist = join(root, "dist-desktop");

// A text that must end in exactly one line feed.
const withFinalLineFeed = (text) => text.replace(/\n*$/, "\n");

await rm(dist, { recursive: true, force: true });
await mkdir(dist, { recursive: true });

await build({
  entryPoints: [join(frontend, "main.js")],
  outfile: join(dist, "app.js"),
  bundle: true,
  format: "iife",
  target: "es2022",
  minify: true,
  legalComments: "none",
  logLevel: "warning",
});
await copyFile(join(frontend, "index.html"), join(dist, "index.html"));
const viewer = await readFile(join(frontend, "viewer", "viewer-template.html"), "utf8");
await writeFile(join(dist, "viewer-template.html"), withFinalLineFeed(viewer));
await copyFile(join(root, "schema", "icon-names.json"), join(dist, "icon-names.json"));
