// What the benchmark pages share, bundled into each and run inside the real
// window: the graph view's elements over the whole window, styled by the
// page's own shared style sheet, and the generated graph.
import sharedStyle from '../../frontend/style/shared.css';
export { generatedGraph, NODE_TYPES } from './generated-graph.js';

// The benchmark adds to the page's rules only what makes the host fill the window.
const BENCH_LAYOUT = `
  html, body { margin: 0; height: 100%; }
  #graph-host { position: fixed; inset: 0; }
`;

const BENCH_MARKUP = `
  <div id="graph-host" class="graph-host">
    <svg id="graph-svg" class="graph-svg"><rect class="graph-background" width="100%" height="100%"></rect><g id="graph-viewport"></g></svg>
    <div id="graph-3d" class="graph-3d" hidden></div><div id="graph-3d-labels" class="graph-3d-labels" hidden></div>
    <section id="graph-preview" class="graph-preview" hidden><svg class="preview-connectors"></svg><div class="preview-hub"></div><div class="preview-cards"></div></section>
    <div class="viewer-layer"><dialog id="preview-dialog" class="preview-dialog"><div id="preview-content" class="preview-content"></div></dialog></div>
    <div id="navigation-controls"></div>
  </div>
  <div id="toast"></div>`;

function styleSheet(rules) {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(rules);
  return sheet;
}

export function installPage() {
  document.adoptedStyleSheets = [styleSheet(sharedStyle), styleSheet(BENCH_LAYOUT)];
  document.body.innerHTML = BENCH_MARKUP;
}

export const nextFrame = () => new Promise((done) => requestAnimationFrame(done));

export const noAttachments = { url: () => null, transcript: () => Promise.reject(new Error('none')) };
