// The characters beyond ASCII that the page's own sources show: strings and
// markup of frontend/, with comments left out (esbuild drops them), since a
// comment is never drawn.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { transformSync } from "esbuild";

const frontend = resolve(dirname(fileURLToPath(import.meta.url)), "../../frontend");

function sourceFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return [".js", ".css", ".html"].includes(extname(entry.name)) ? [path] : [];
  });
}

function withoutComments(path) {
  const text = readFileSync(path, "utf8");
  const extension = extname(path);
  if (extension === ".html") return text.replace(/<!--[\s\S]*?-->/g, "");
  const loader = extension === ".css" ? "css" : "js";
  return transformSync(text, { loader, charset: "utf8", minifyWhitespace: true, legalComments: "none" }).code;
}

export function pageCharacters() {
  const characters = new Set();
  for (const path of sourceFiles(frontend)) {
    for (const character of withoutComments(path)) {
      if (character.codePointAt(0) > 0x7f && !/\s/u.test(character)) characters.add(character);
    }
  }
  return [...characters].sort();
}
