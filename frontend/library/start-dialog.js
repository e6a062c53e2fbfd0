import { newGraph } from '../model/graph.js';
import { makeTimelineDemo } from '../timeline/timeline-demo.js';
import { copyPrompt, showAiStarter } from './ai-starter.js';
import { runLibraryOperation } from './library-operation.js';

const START_HTML = '<p class="dialog-note">Save graphs on this computer. Choose a blank canvas, start with AI, or explore an example.</p>'
  + '<div class="start-choices">'
  + '<button type="button" class="primary-button" data-action="create-blank">＋ Blank graph</button>'
  + '<button type="button" data-action="ai-starter">Start with AI</button>'
  + '<button type="button" data-action="create-sample">↗ Lakeshore demo</button>'
  + '<button type="button" data-action="create-timeline-demo">▶ Reveal timeline demo</button>'
  + '</div>';

// "Start a graph": a blank graph, the AI starter, or one of the samples. The
// editor dialog pauses the timeline and redraws its bar whenever it opens.
export function showStartDialog(editor) {
  editor.forms.openEditorContent({ title: 'Start a graph', kicker: 'GRAPH / NEW', bodyHtml: START_HTML });
}

// A sample opens unsaved under its fresh id, so the autosave makes it a new
// project of the library; the demonstration files go with it as built-in
// records. With `startTimeline` the timeline starts from its beginning.
export async function openSample(editor, graph, { startTimeline = false } = {}) {
  const files = editor.state.demoLibrary.assets(graph);
  await runLibraryOperation(editor, async () => {
    editor.doc.getElementById('editor-dialog').close();
    editor.loadGraph(graph, files, true);
    if (startTimeline) {
      editor.seekTimeline(0);
      editor.view.fitGraph();
    }
  });
}

// The click actions of the start and AI starter dialogs.
export function startActions(editor) {
  const { doc, state } = editor;
  return {
    'new-graph': () => showStartDialog(editor),
    'create-blank': () => openSample(editor, newGraph()),
    'create-sample': () => openSample(editor, state.demoLibrary.graph()),
    'create-timeline-demo': () => openSample(editor, makeTimelineDemo(), { startTimeline: true }),
    'ai-starter': () => showAiStarter(editor),
    'copy-ai-prompt': () => copyPrompt(doc.getElementById('ai-starter-prompt'), { status: doc.getElementById('ai-copy-status') }),
  };
}
