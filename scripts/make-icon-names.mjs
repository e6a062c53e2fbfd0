// Writes schema/icon-names.json: the node icon catalogue, made from the export
// names of the pinned lucide package (icons and their aliases) in kebab case.
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import * as lucide from 'lucide';

export function kebabIconName(exportName) {
  return exportName.replace(/([a-z0-9])([A-Z])/g, '$1-$2').toLowerCase();
}

export function iconCatalogue(moduleExports) {
  const names = new Set();
  for (const [name, value] of Object.entries(moduleExports)) {
    // Icon exports are icon node arrays; the helpers (createIcons, icons, ...) are not.
    if (Array.isArray(value)) names.add(kebabIconName(name));
  }
  return [...names].sort();
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const target = fileURLToPath(new URL('../schema/icon-names.json', import.meta.url));
  const names = iconCatalogue(lucide);
  writeFileSync(target, `[\n${names.map((n) => `  ${JSON.stringify(n)}`).join(',\n')}\n]\n`);
  console.log(`${names.length} icon names written to ${target}`);
}
