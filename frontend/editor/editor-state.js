// EditorState: the editor page's own module state, beside the graph view's.
export function createEditorState({ demoLibrary }) {
  return {
    demoLibrary,
    assetFiles: new Map(),
    dirty: false,
    changeCount: 0,
    detailsOpen: false,
    detailFormKey: null,
    attachTarget: null,
    transcriptTarget: null,
    autoLayoutOptions: { algorithm: 'force', spacing: 'normal', reduceCrossings: true },
    saveStatus: 'idle',
    saveErrorText: '',
    libraryBusy: false,
    savedGraphList: [],
    pendingDelete: null,
    deleting: false,
    nativeBusy: false,
    downloadsRunning: 0,
    exporting: false,
    exportAbort: null,
    graphView: null,
    autosave: null,
  };
}
