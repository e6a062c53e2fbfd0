// The rule that turns lucide's export names into catalogue names. It is
// shared by the page and by the script that writes schema/icon-names.json,
// so the back end checks icon names against exactly the page's list.

export function kebabIconName(exportName) {
  return exportName.replace(/([a-z0-9])([A-Z])/g, '$1-$2').toLowerCase();
}

// Icon name -> drawing (a list of [tag, attributes]) in ascending name order.
// Aliases that come out under one name share one entry; the helper exports
// (createIcons, icons, ...) are not drawings and are passed over.
export function iconDrawings(moduleExports) {
  const drawings = new Map();
  for (const [exportName, value] of Object.entries(moduleExports)) {
    if (!Array.isArray(value)) continue;
    const name = kebabIconName(exportName);
    if (!drawings.has(name)) drawings.set(name, value);
  }
  return new Map([...drawings].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
}
