// Writes schema/icon-names.json: the node icon catalogue, made from the export
// names of the pinned lucide package (icons and their aliases) by the page's
// own naming rule, so page and back end check against one list.
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import * as lucide from 'lucide';
import { iconDrawings } from '../frontend/icons/lucide-names.js';

export function iconCatalogue(moduleExports) {
  return [...iconDrawings(moduleExports).keys()];
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const target = fileURLToPath(new URL('../schema/icon-names.json', import.meta.url));
  const names = iconCatalogue(lucide);
  writeFileSync(target, `[\n${names.map((n) => `  ${JSON.stringify(n)}`).join(',\n')}\n]\n`);
  console.log(`${names.length} icon names written to ${target}`);
}
