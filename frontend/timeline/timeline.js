import { browserClock } from '../navigation/motion-runner.js';
import { editTimelineMarkers } from './markers-dialog.js';
import { bindRevealFields, readRevealFields, revealFieldsHtml } from './reveal-fields.js';
import { createTimelineBar } from './timeline-bar.js';
import {
  DURATION_MESSAGE, advancePosition, clampPosition, createRevealIndex, nextStop, parseDuration, previousStop,
  setDuration, timelineDuration, timelineSignature,
} from './timeline-model.js';

// The reveal timeline of the editor page: seeking, playback, the bar and
// its actions, and the reveal fields of the node and link forms. Its state
// lives in the graph view's state (timelineActive, timelinePosition, ...);
// the document's reveal positions, duration and markers are its data.
//
// editor: the page (view, doc, state.changeCount, markChanged, notify,
// renderHeader, renderFilters, closeDetails). clock: animation frames; bar:
// the bar inside #reveal-timeline.
export function createRevealTimeline(editor, { clock = browserClock(), bar = createTimelineBar(editor.doc) } = {}) {
  const { doc, view } = editor;
  const vs = view.state;
  const index = createRevealIndex();
  // The document may have changed whenever the editor's change count moved.
  const documentKey = () => editor.state.changeCount;

  function renderTimeline({ rewriteDuration = false } = {}) {
    const key = documentKey();
    const counts = index.counts(vs.graph, key, vs.timelineActive, vs.timelinePosition);
    bar.render({ view: vs, counts, stops: index.stops(vs.graph, key), rewriteDuration });
    vs.graph3d?.enableNodeDrag(!vs.timelineActive && !vs.presentationMode);
  }

  // The selection goes when the timeline hides it, without pausing playback.
  function dropHiddenSelection() {
    const item = view.selectedItem();
    if (!vs.selection || (item && view.itemDisplayed(item))) return;
    vs.selection = null;
    editor.closeDetails();
    view.closePreviewViewer();
    view.renderPreview();
  }

  function applyTimeline(force = false) {
    const key = documentKey();
    const counts = index.counts(vs.graph, key, vs.timelineActive, vs.timelinePosition);
    const signature = timelineSignature({ active: vs.timelineActive, future: view.showFutureItems(), key, counts });
    if (force || signature !== vs.timelineSignature) {
      vs.timelineSignature = signature;
      dropHiddenSelection();
      editor.renderFilters();
      view.positionPreview();
    }
    renderTimeline();
  }

  function pauseTimeline() {
    vs.timelinePlaying = false;
    vs.timelineLastFrame = null;
    if (vs.timelineFrame) clock.cancelFrame(vs.timelineFrame);
    vs.timelineFrame = 0;
    renderTimeline();
  }

  // The layout stops moving and is taken into the document first, so that
  // revealed items appear where they will stay.
  function settleLayout() {
    view.cancel3DFit();
    vs.simulation?.stop();
    view.captureLayout();
  }

  function seekTimeline(position) {
    if (vs.navigationActive) return;
    pauseTimeline();
    const activating = !vs.timelineActive;
    if (activating) {
      vs.timelineActive = true;
      settleLayout();
    }
    vs.timelinePosition = clampPosition(position);
    applyTimeline();
    editor.renderHeader();
    if (activating) view.fitGraph();
  }

  function closeTimeline() {
    pauseTimeline();
    vs.timelineActive = false;
    applyTimeline(true);
    editor.renderHeader();
  }

  function playFrame(now = clock.now()) {
    vs.timelineFrame = 0;
    if (!vs.timelinePlaying) return;
    if (vs.timelineLastFrame !== null) {
      vs.timelinePosition = advancePosition(vs.timelinePosition, now - vs.timelineLastFrame, timelineDuration(vs.graph));
    }
    vs.timelineLastFrame = now;
    if (vs.timelinePosition >= 100) pauseTimeline();
    applyTimeline();
    if (vs.timelinePlaying) vs.timelineFrame = clock.requestFrame(playFrame);
  }

  function playTimeline() {
    if (vs.navigationActive) return;
    if (vs.timelinePlaying) {
      pauseTimeline();
      applyTimeline(true);
      return;
    }
    if (!vs.timelineActive || vs.timelinePosition >= 100) seekTimeline(0);
    settleLayout();
    view.setSelection(null, null);
    vs.timelinePlaying = true;
    vs.timelineLastFrame = null;
    applyTimeline(true);
    vs.timelineFrame = clock.requestFrame(playFrame);
  }

  function changeDuration() {
    if (vs.presentationMode || vs.timelinePlaying) return;
    const duration = parseDuration(bar.parts.duration.value);
    if (duration === null) {
      editor.notify(DURATION_MESSAGE, true);
    } else {
      setDuration(vs.graph, duration);
      editor.markChanged();
    }
    renderTimeline({ rewriteDuration: true });
  }

  const stops = () => index.stops(vs.graph, documentKey()).map((stop) => stop.at);

  const actions = {
    'timeline-toggle': () => (vs.timelineActive ? closeTimeline() : seekTimeline(vs.timelinePosition)),
    'timeline-close': closeTimeline,
    'timeline-play': playTimeline,
    'timeline-start': () => seekTimeline(0),
    'timeline-previous': () => seekTimeline(previousStop(stops(), vs.timelinePosition)),
    'timeline-next': () => seekTimeline(nextStop(stops(), vs.timelinePosition)),
    'timeline-seek': (element) => seekTimeline(Number(element.dataset.at)),
    'timeline-markers': () => editTimelineMarkers(editor),
  };

  // The bar's own inputs, and the page being hidden: playback stops.
  function wire() {
    const { scrub, future, duration } = bar.parts;
    scrub.addEventListener('input', () => seekTimeline(Number(scrub.value)));
    future.addEventListener('change', () => applyTimeline(true));
    duration.addEventListener('change', changeDuration);
    doc.addEventListener('visibilitychange', () => {
      if (doc.visibilityState !== 'hidden') return;
      pauseTimeline();
      applyTimeline(true);
    });
    window.addEventListener('pagehide', pauseTimeline);
  }

  return {
    operations: {
      seekTimeline,
      closeTimeline,
      playTimeline,
      pauseTimeline,
      applyTimeline,
      renderTimeline,
      revealFieldsHtml: (kind, item) => revealFieldsHtml(kind, item, {
        position: vs.timelinePosition, stops: index.stops(vs.graph, documentKey()),
      }),
      bindRevealFields: (form, kind) => bindRevealFields(form, kind, { graph: vs.graph, position: vs.timelinePosition }),
      readRevealFields: (data, kind) => readRevealFields(data, kind, vs.graph),
    },
    actions,
    changeDuration,
    wire,
  };
}
