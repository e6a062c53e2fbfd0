// Bundled by navigation_bench.mjs and run inside the real window: the
// editor page's markup as built (its shared parts in place) and its style,
// with a generated graph whose items
// appear over the story, then the reveal timeline's per-frame work, a long
// view motion of ordered navigation in 2D, and opening the plan editor.
import pageHtml from '../../dist-desktop/index.html';
import sharedStyle from '../../frontend/style/shared.css';
import editorStyle from '../../frontend/style/editor.css';
import { wireClicks } from '../../frontend/editor/actions.js';
import { createEditor } from '../../frontend/editor/editor.js';
import { openPlanningDialog } from '../../frontend/planner/open-planner.js';
import { generatedGraph, nextFrame } from './bench-page.js';

// Reveal positions on a grid of 5 % with a gap from 50 % to 60 %, so that a
// stretch of playback reveals nothing new.
const revealAt = (index) => {
  const step = index % 20;
  return step < 10 ? step * 5 : 60 + (step - 10) * 4;
};

const fakeBackend = {
  storageLabel: 'on this computer',
  saveGraph: async () => null,
  assetURL: () => null,
  demoAsset: () => ({}),
  readText: async () => '',
};

function installEditorPage() {
  const parsed = new DOMParser().parseFromString(pageHtml, 'text/html');
  const sheet = (rules) => {
    const style = new CSSStyleSheet();
    style.replaceSync(rules);
    return style;
  };
  document.adoptedStyleSheets = [sheet(sharedStyle), sheet(editorStyle)];
  document.body.innerHTML = parsed.body.innerHTML;
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;

let editor = null;


window.navigationBench = {
  // The editor with a generated graph whose items appear over the story and
  // a plan that passes over a transition between two far nodes.
  async load(nodeCount, linkCount) {
    installEditorPage();
    editor = createEditor(document, fakeBackend);
    wireClicks(editor);
    editor.timeline.wire();
    const graph = generatedGraph({ nodeCount, linkCount });
    graph.nodes.forEach((node, index) => { node.revealAt = revealAt(index); });
    graph.navigation = { steps: [{ kind: 'node', id: 'n0' }, { kind: 'graph', autoAdvance: true }, { kind: 'node', id: `n${nodeCount - 1}` }] };
    editor.loadGraph(graph, new Map());
    // The layout as the warm-up left it: at this size the settling takes
    // minutes on a loaded machine, longer than the driver waits for a
    // script, and the timeline and presentation mode stop it anyway.
    editor.view.state.simulation?.stop();
    await nextFrame();
    return { nodes: document.querySelectorAll('#graph-viewport .graph-node').length };
  },

  // applyTimeline as playback calls it on each frame, over positions whose
  // revealed set stays the same (50 % to 60 %), and for scale over frames
  // that cross a reveal stop.
  async applyTimeline(calls) {
    const vs = editor.view.state;
    editor.seekTimeline(50.05);
    vs.timelinePlaying = true;
    editor.applyTimeline(true);
    const unchanged = [];
    for (let round = 0; round < 5; round += 1) {
      const started = performance.now();
      for (let call = 0; call < calls; call += 1) {
        vs.timelinePosition = 50.05 + (call / calls) * 9.9;
        editor.applyTimeline();
      }
      unchanged.push((performance.now() - started) / calls);
      await nextFrame();
    }
    const crossing = [];
    for (const position of [5, 10, 15, 20, 25, 30, 35, 40, 45, 60, 64, 68]) {
      vs.timelinePosition = position + 0.05;
      const started = performance.now();
      editor.applyTimeline();
      crossing.push(performance.now() - started);
      await nextFrame();
    }
    vs.timelinePlaying = false;
    editor.closeTimeline();
    return { unchangedMean: mean(unchanged), unchangedRounds: unchanged, crossingMean: mean(crossing), crossingWorst: Math.max(...crossing) };
  },

  // Presentation mode at the first node, then Next and Previous over the
  // transition between the two far nodes: motions through the overview
  // (1100 ms each). Measured apart: the click's own work until the motion's
  // first frame (the selection drawn again), the frames of the motion,
  // which move the drawing as a picture, and the frame that writes the
  // final viewport into the drawing.
  async motion(rounds) {
    const reduced = !window.matchMedia('(prefers-reduced-motion: no-preference)').matches;
    editor.presentation.togglePresentationMode();
    const svg = document.getElementById('graph-svg');
    const moving = () => svg.style.transform !== '';
    const restFor = async (frames) => {
      for (let still = 0; still < frames;) {
        await nextFrame();
        still = moving() ? 0 : still + 1;
      }
    };
    const measured = [];
    for (let round = 0; round < rounds; round += 1) {
      await restFor(20);
      const clicked = performance.now();
      document.querySelector(`[data-action="navigation-${round % 2 === 0 ? 'next' : 'previous'}"]`).click();
      const clickScriptMs = performance.now() - clicked;
      let stamp = await nextFrame();
      while (!moving() && stamp - clicked < 5000) stamp = await nextFrame();
      const stamps = [stamp];
      while (moving() && stamp - clicked < 20000) {
        stamp = await nextFrame();
        stamps.push(stamp);
      }
      const intervals = stamps.slice(1, -1).map((each, index) => each - stamps[index]);
      measured.push({
        setupMs: stamps[0] - clicked,
        clickScriptMs,
        frames: intervals.length,
        meanFrameMs: intervals.length > 0 ? mean(intervals) : null,
        worstFrameMs: intervals.length > 0 ? Math.max(...intervals) : null,
        motionMs: stamps.at(-2) - stamps[0],
        writtenMs: stamps.at(-1) - stamps.at(-2),
        status: document.getElementById('navigation-status').textContent,
      });
    }
    const notice = document.getElementById('toast').textContent;
    if (editor.view.state.presentationMode) editor.presentation.togglePresentationMode();
    return { reduced, notice, rounds: measured };
  },

  // Opening the plan editor until its first frame is painted; for scale,
  // the same for the page's editor dialog holding nothing: any modal
  // dialog restyles the whole page behind it.
  async planner() {
    const opened = async (open, close) => {
      await nextFrame();
      const started = performance.now();
      open();
      const builtMs = performance.now() - started;
      await nextFrame();
      await nextFrame();
      const paintedMs = performance.now() - started;
      close();
      return { builtMs, paintedMs };
    };
    const planner = document.getElementById('planning-dialog');
    const plain = document.getElementById('editor-dialog');
    const times = [];
    const baseline = [];
    for (let round = 0; round < 3; round += 1) {
      times.push(await opened(() => openPlanningDialog(editor), () => planner.close()));
      baseline.push(await opened(() => plain.showModal(), () => plain.close()));
    }
    return { times, baseline, rows: planner.querySelectorAll('[data-planner="add"]').length };
  },
};
