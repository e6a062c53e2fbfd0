// The operations that the preview cards and attachment viewer, and ordered
// navigation add to the view. Both pages may call the whole interface from
// the start, so each keeps its name and a harmless answer until its part of
// the view is built.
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
    previews: {
      audioMarkup: () => '',
      clearAudioPlayers: nothing,
      hydrateAudioPlayers: nothing,
      notesWithDetails: () => '',
      previewEntries: () => [],
      previewTitle: () => '',
      previewSymbol: () => '',
      previewCard: () => null,
      renderPreview: nothing,
      selectedScreenPoint: () => null,
    },
    motions: { revealSelection: nothing },
    viewer: {
      positionPreview: nothing,
      closePreviewViewer: nothing,
      dismissPreviewViewer: nothing,
      openPreviewViewer: nothing,
    },
    turnPreviewPage: nothing,
  };
}
