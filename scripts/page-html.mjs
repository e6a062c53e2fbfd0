// The pages' inline parts: markup shared by both pages, the one style
// element, the script and the JSON that script elements carry, written into
// the page templates by the build.

// The presentation export fills every occurrence of these in the viewer
// page, so each must stand in the template once and nowhere else.
export const VIEWER_PLACEHOLDERS = ['__PRESENTATION_TITLE__', '__PRESENTATION_DATA__'];

// A text that must end in exactly one line feed.
export const withFinalLineFeed = (text) => text.replace(/\n*$/, '\n');

// JSON inside a script element: compact, with every "<" escaped so that no
// text of the data can close the element or open a comment.
export function scriptJson(value) {
  return JSON.stringify(value).replace(/</g, '\\u003c');
}

function occurrences(text, needle) {
  let count = 0;
  for (let at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.length)) count += 1;
  return count;
}

// Puts `content` where `placeholder` stands, by slicing: a replacement
// string would read "$&" and the like in minified code as patterns.
function putInPlace(html, placeholder, content, what) {
  const at = html.indexOf(placeholder);
  if (at < 0 || occurrences(html, placeholder) !== 1) throw new Error(`The page template needs exactly one ${what}`);
  return `${html.slice(0, at)}${content}${html.slice(at + placeholder.length)}`;
}

// Puts `content` into the empty element that `openTag` starts in `html`;
// a template without that exact empty element is a build error.
export function fillElement(html, openTag, closeTag, content) {
  const empty = `${openTag}${closeTag}`;
  return putInPlace(html, empty, `${openTag}${content}${closeTag}`, empty);
}

// Markup kept once in the sources and put into both pages, where the
// template has <!-- markup:name -->.
export function includeMarkup(html, parts) {
  return Object.entries(parts).reduce(
    (page, [name, markup]) => putInPlace(page, `<!-- markup:${name} -->`, markup.trim(), `<!-- markup:${name} -->`),
    html,
  );
}

function checkStyle(style) {
  if (/<\/style/i.test(style)) throw new Error('A style sheet must not close its style element');
}

// Inlined code must not end its script element early, nor put the parser
// into the state where "<!--" followed by "<script" swallows the real end.
function checkInlineCode(code) {
  if (/<\/script/i.test(code)) throw new Error('Inlined code must not hold </script');
  if (code.includes('<!--') && /<script/i.test(code)) throw new Error('Inlined code must not hold <!-- together with <script');
}

function checkNoPlaceholder(text, what) {
  for (const placeholder of VIEWER_PLACEHOLDERS) {
    if (text.includes(placeholder)) throw new Error(`The viewer's ${what} must not hold ${placeholder}`);
  }
}

// The page carries no policy of its own and nothing that names a nonce:
// the export writes it as it is.
function checkViewerMarkup(markup) {
  for (const placeholder of VIEWER_PLACEHOLDERS) {
    if (occurrences(markup, placeholder) !== 1) throw new Error(`The viewer template needs exactly one ${placeholder}`);
  }
  if (/<meta\b[^>]*http-equiv\s*=\s*["']?content-security-policy/i.test(markup)) {
    throw new Error('The viewer template must not carry a content security policy');
  }
  if (/<[a-z][^>]*\snonce(\s|=|\/?>)/i.test(markup)) throw new Error('The viewer template must not carry a nonce attribute');
}

export function renderPage({ template, parts, style, demoGraph, notices }) {
  checkStyle(style);
  let page = fillElement(includeMarkup(template, parts), '<style id="app-style">', '</style>', style);
  page = fillElement(page, '<script id="demo-graph" type="application/json">', '</script>', scriptJson(demoGraph));
  return fillElement(page, '<script id="third-party-notices" type="application/json">', '</script>', scriptJson(notices));
}

// The presentation viewer template: its markup, style, code and notices in
// one page, which the export fills in by its two placeholders.
export function renderViewerTemplate({ template, parts, style, code, notices }) {
  const markup = includeMarkup(template, parts);
  checkViewerMarkup(markup);
  checkStyle(style);
  checkInlineCode(code);
  const noticeText = scriptJson(notices);
  for (const [text, what] of [[style, 'style'], [code, 'code'], [noticeText, 'notices']]) checkNoPlaceholder(text, what);
  let page = fillElement(markup, '<style id="viewer-style">', '</style>', style);
  page = fillElement(page, '<script id="viewer-code">', '</script>', code.trimEnd());
  page = fillElement(page, '<script id="third-party-notices" type="application/json">', '</script>', noticeText);
  return withFinalLineFeed(page);
}
