import { navigationButtonStates, navigationControlsHtml } from './navigation-controls.js';
import { navigationCount, navigationLabel, navigationStatus, planSteps } from './navigation-texts.js';
import { isUsableStep, visitTarget } from './visit-target.js';

// Ordered navigation: in presentation mode the view walks the graph's plan
// (`navigation.steps`) with Previous, Next and Restart, moving to each step
// and opening its file in the viewer once the move ends. Both pages use it;
// it knows nothing of editing.
//
// elements: the footer (`presentation-footer`), `ordered-navigation`,
// `navigation-status`, `navigation-controls` and the document that holds
// every navigation button. motions: the view's motions; runner: its motion
// runner. hooks: setSelection, beforeNavigate, onTimelineClose,
// previewEntries, openPreviewViewer, cancel3DFit, stopSimulation,
// captureLayout.
const BUTTONS = { restart: 'navigation-restart', previous: 'navigation-previous', next: 'navigation-next' };

export function createOrderedNavigation({ state, elements, motions, runner, hooks }) {
  const steps = () => planSteps(state.graph);
  const currentStep = () => steps()[state.navigationIndex];
  const buttons = (name) => [...(elements.document?.querySelectorAll(`[data-action="${BUTTONS[name]}"]`) ?? [])];

  function label(step) {
    return navigationLabel(state.graph, step);
  }

  function isFullGraphStep() {
    const step = currentStep();
    return state.navigationIndex < 0 || !step || step.kind === 'graph';
  }

  function navigationControls() {
    return navigationControlsHtml(steps().length, state.navigationIndex);
  }

  function renderButtons(count, index) {
    const states = navigationButtonStates(count, index);
    for (const button of buttons('restart')) button.disabled = states.restartDisabled;
    for (const button of buttons('previous')) button.disabled = states.previousDisabled;
    for (const button of buttons('next')) {
      button.disabled = states.nextDisabled;
      button.setAttribute('aria-label', states.nextLabel);
      button.title = states.nextLabel;
    }
  }

  function renderNavigation() {
    const { presentationMode, navigationActive, navigationIndex } = state;
    const count = steps().length;
    if (elements.footer) elements.footer.hidden = !presentationMode;
    if (elements.orderedNavigation) elements.orderedNavigation.hidden = !(presentationMode && navigationActive && count > 0);
    for (const toggle of elements.document?.querySelectorAll('[data-action="timeline-toggle"]') ?? []) {
      toggle.hidden = navigationActive;
    }
    if (elements.controls && elements.controls.children.length === 0) elements.controls.innerHTML = navigationControls();
    const step = currentStep();
    if (elements.status) elements.status.textContent = navigationStatus(count, step ? navigationIndex : -1, step && label(step));
    const counter = elements.controls?.querySelector('#navigation-step');
    if (counter) counter.textContent = navigationCount(count, navigationIndex);
    renderButtons(count, navigationIndex);
  }

  function focusNavigationControls() {
    for (const name of ['next', 'previous', 'restart']) {
      const button = elements.controls?.querySelector(`[data-action="${BUTTONS[name]}"]:not([disabled])`);
      if (button) {
        button.focus({ preventScroll: true });
        return;
      }
    }
  }

  function openNavigation() {
    if (!state.presentationMode || steps().length === 0) return;
    if (state.timelineActive) hooks.onTimelineClose?.();
    state.navigationActive = true;
    state.preserveNavigationResize = true;
    renderNavigation();
  }

  function rememberNavigationView() {
    if (state.navigationView) return;
    hooks.cancel3DFit();
    hooks.stopSimulation();
    hooks.captureLayout();
    state.navigationView = motions.captureNavigationView();
  }

  function returnToNavigationView({ animate = false, clear = true } = {}) {
    state.navigationOverview = null;
    hooks.setSelection(null, null);
    const overview = state.navigationView;
    if (clear) state.navigationView = null;
    if (animate && overview) motions.animateToView(overview);
    else motions.restoreNavigationView(overview);
  }

  function closeNavigation() {
    returnToNavigationView();
    state.preserveNavigationResize = true;
    state.navigationActive = false;
    state.navigationIndex = -1;
    renderNavigation();
  }

  function openStepFile(step) {
    if (typeof step.attachmentId !== 'string') return;
    const index = hooks.previewEntries().findIndex((entry) => entry.id === step.attachmentId);
    if (index >= 0) hooks.openPreviewViewer(index, true);
  }

  // A node or link step: its item selected, the view moved to it (unless it
  // is in view already), then its file opened.
  function showItemStep(step, { inView, savedView, passed }) {
    hooks.setSelection(step.kind, step.id, { focus: false });
    const openFile = () => openStepFile(step);
    if (inView && !savedView && !passed) {
      openFile();
      return;
    }
    motions.animateToView(savedView ?? motions.focusView(), { viaContext: passed, onComplete: openFile });
  }

  function visitNavigation(index, { savedView = null } = {}) {
    const plan = steps();
    if (!state.presentationMode || !state.navigationActive || !isUsableStep(state.graph, plan, index)) return;
    if (hooks.beforeNavigate?.() === false) return;
    const visit = visitTarget(state.graph, plan, index, state.navigationIndex);
    if (!visit) return;
    const step = plan[visit.target];
    const { selection } = state;
    const inView = !runner.running && !state.navigationOverview && selection?.kind === step.kind && selection.id === step.id;
    if (!state.navigationView && state.navigationIndex === -1 && plan[index].kind === 'graph') {
      motions.restoreNavigationView(motions.contextView());
    }
    rememberNavigationView();
    state.navigationIndex = visit.target;
    state.navigationOverview = null;
    openNavigation();
    if (step.kind === 'graph') returnToNavigationView({ animate: true, clear: false });
    else showItemStep(step, { inView, savedView, passed: visit.passed });
    renderNavigation();
    focusNavigationControls();
  }

  // "Back to graph" of a viewer that follows the plan, and its way back.
  function toggleNavigationGraph() {
    const step = currentStep();
    if (!state.presentationMode || !state.navigationActive || !step || step.kind === 'graph') return;
    if (state.navigationOverview) {
      visitNavigation(state.navigationIndex, { savedView: state.navigationOverview });
      return;
    }
    const stepView = motions.captureNavigationView();
    returnToNavigationView({ animate: true, clear: false });
    state.navigationOverview = stepView;
    renderNavigation();
    focusNavigationControls();
  }

  function restart() {
    if (!state.navigationActive) return;
    returnToNavigationView();
    state.navigationIndex = -1;
    renderNavigation();
    focusNavigationControls();
  }

  // A resize cancelled the step's motion: it runs again from where the view
  // now is.
  function afterResize(motionCancelled) {
    if (!motionCancelled || !state.navigationActive) return;
    if (state.navigationOverview || isFullGraphStep()) motions.animateToView(state.navigationView);
    else visitNavigation(state.navigationIndex, { savedView: motions.focusView() });
  }

  // The overview of the other mode replaces the remembered one.
  function afterModeChange() {
    if (!state.navigationActive) return;
    state.navigationOverview = null;
    state.navigationView = motions.contextView();
  }

  return {
    operations: {
      navigationLabel: label,
      isFullGraphStep,
      navigationControls,
      renderNavigation,
      openNavigation,
      rememberNavigationView,
      captureNavigationView: motions.captureNavigationView,
      returnToNavigationView,
      restoreNavigationView: motions.restoreNavigationView,
      closeNavigation,
      toggleNavigationGraph,
      visitNavigation,
    },
    focusNavigationControls,
    afterResize,
    afterModeChange,
    actions: {
      'navigation-next': () => visitNavigation(state.navigationIndex + 1),
      'navigation-previous': () => visitNavigation(state.navigationIndex - 1),
      'navigation-restart': restart,
    },
  };
}
