// Page modules that need a real page, bundled here and handed to the window
// through WebDriver: they answer on window.pelorinProbe.
import { build } from "esbuild";

const probe = (
  await build({
    entryPoints: [new URL("page-modules-probe.js", import.meta.url).pathname],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2022",
  })
).outputFiles[0].text;

// Runs `body`, the text of an async function of the probe and `args`, in the
// page; answers {value} or {error}.
export async function inPage(app, body, ...args) {
  await app.script(`if (!window.pelorinProbe) { ${probe} } return null;`);
  return app.asyncScript(
    `const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     (${body})(window.pelorinProbe, ...args).then((value) => done({ value }), (error) => done({ error: String(error?.message ?? error) }));`,
    ...args,
  );
}
