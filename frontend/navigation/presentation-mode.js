import { panViewport } from '../graph-view/viewport.js';
import { planSteps } from './navigation-texts.js';
import { presentationCheckMessage } from './presentation-check.js';

// The editor's switch into and out of presentation mode. Entering checks
// the graph first; with a plan, ordered navigation starts at its first step.
//
// view: the graph view; host: `graph-host`; doc: the page. hooks:
// pauseTimeline(), hasFile(attachment), closeDialogs() (the editor, planning
// and detail dialogs) and renderPage() (everything but the drawing).
export function createPresentationMode({ view, host, doc, hooks }) {
  const hostSize = () => ({ width: host.clientWidth, height: host.clientHeight });

  function leave() {
    view.closePreviewViewer();
    if (view.state.navigationActive) view.closeNavigation();
    view.state.presentationMode = false;
  }

  // Answers whether presentation mode began; a failed check says why.
  function enter() {
    const { state } = view;
    const problem = presentationCheckMessage(state.graph, hooks.hasFile);
    if (problem) {
      view.notify(problem, true);
      return false;
    }
    hooks.closeDialogs();
    view.closePreviewViewer();
    state.presentationMode = true;
    state.simulation?.stop();
    view.cancel3DFit();
    view.captureLayout();
    if (planSteps(state.graph).length > 0) {
      view.setSelection(null, null);
      state.navigationIndex = -1;
      view.openNavigation();
    }
    return true;
  }

  // The page around the graph changes size; the graph keeps its place on
  // the screen.
  function keepGraphInPlace(before) {
    const { state } = view;
    if (state.viewMode !== '2d') return;
    const after = hostSize();
    state.viewport = panViewport(state.viewport, (after.width - before.width) / 2, (after.height - before.height) / 2);
    view.applyViewport();
  }

  function togglePresentationMode() {
    const { state } = view;
    view.cancelFocusMotion();
    const before = hostSize();
    hooks.pauseTimeline();
    if (state.presentationMode) leave();
    else if (!enter()) return;
    state.preserveNavigationResize = true;
    hooks.renderPage();
    keepGraphInPlace(before);
    if (state.presentationMode && state.navigationActive) {
      view.visitNavigation(0);
      return;
    }
    const button = state.presentationMode ? '[data-action="presentation-exit"]' : '[data-action="presentation"]';
    doc.querySelector(button)?.focus();
  }

  return {
    togglePresentationMode,
    actions: {
      presentation: togglePresentationMode,
      'presentation-exit': () => {
        if (view.state.presentationMode) togglePresentationMode();
      },
    },
  };
}
