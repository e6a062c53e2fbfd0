export const SVG_NS = 'http://www.w3.org/2000/svg';

// An element in the SVG namespace with its attributes set; values go in
// through setAttribute, never through markup.
export function svgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
  return element;
}
