// The operations that ordered navigation adds to the view. Both pages may
// call the whole interface from the start, so each keeps its name and a
// harmless answer until its part of the view is built.
const nothing = () => {};

export function pendingOperations() {
  return {
    navigation: {
      navigationLabel: () => '',
      isFullGraphStep: () => false,
      navigationControls: () => '',
      renderNavigation: nothing,
      openNavigation: nothing,
      rememberNavigationView: nothing,
      captureNavigationView: () => null,
      returnToNavigationView: nothing,
      restoreNavigationView: nothing,
      closeNavigation: nothing,
      toggleNavigationGraph: nothing,
      visitNavigation: nothing,
    },
    motions: { revealSelection: nothing },
  };
}
