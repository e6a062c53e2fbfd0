// The editor page's inline parts: its one style element and the JSON that
// script elements carry, written into the page template by the build.

// JSON inside a script element: compact, with every "<" escaped so that no
// text of the data can close the element or open a comment.
export function scriptJson(value) {
  return JSON.stringify(value).replace(/</g, '\\u003c');
}

// Puts `content` into the empty element that `openTag` starts in `html`;
// a template without that exact empty element is a build error.
export function fillElement(html, openTag, closeTag, content) {
  const empty = `${openTag}${closeTag}`;
  const at = html.indexOf(empty);
  if (at < 0 || html.indexOf(empty, at + 1) >= 0) throw new Error(`The page template needs exactly one ${empty}`);
  return `${html.slice(0, at)}${openTag}${content}${closeTag}${html.slice(at + empty.length)}`;
}

export function renderPage({ template, style, demoGraph, notices }) {
  if (/<\/style/i.test(style)) throw new Error('A style sheet must not close its style element');
  let page = fillElement(template, '<style id="app-style">', '</style>', style);
  page = fillElement(page, '<script id="demo-graph" type="application/json">', '</script>', scriptJson(demoGraph));
  return fillElement(page, '<script id="third-party-notices" type="application/json">', '</script>', scriptJson(notices));
}
