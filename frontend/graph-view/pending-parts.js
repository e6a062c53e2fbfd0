// The operations that the 3D view, the preview cards and attachment viewer,
// and ordered navigation add to the view. Both pages may call the whole
// interface from the start, so each keeps its name and a harmless answer
// until its part of the view is built. The 3D view cannot start yet: the
// view's own fallback returns to 2D with its notice.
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
    threeD: {
      blend3DColor: (color) => color,
      highlight3D: nothing,
      update3DLabels: nothing,
      capture3DPositions: nothing,
      dispose3DMeshes: nothing,
      destroy3D: nothing,
      render3DGraph: () => {
        throw new Error('The 3D view is not available in this build.');
      },
    },
    turnPreviewPage: nothing,
    fit3D: nothing,
    zoom3D: nothing,
    resize3D: nothing,
  };
}
