import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runLibraryOperation } from '../../frontend/library/library-operation.js';
import { createSavedGraphs } from '../../frontend/library/saved-graphs.js';
import {
  CLOSES_OPEN_GRAPH, NO_SAVED_GRAPHS, RECOVERY_AVAILABLE, entryDetailText, savedGraphsHtml, updatedAtText,
} from '../../frontend/library/saved-graphs-markup.js';
import { importGraphFolder, saveNow } from '../../frontend/library/save-and-import.js';
import { copyPrompt, CLIPBOARD_UNAVAILABLE, COPIED } from '../../frontend/library/ai-starter.js';
import { openSample } from '../../frontend/library/start-dialog.js';
import { makeTimelineDemo } from '../../frontend/timeline/timeline-demo.js';
import { validGraph } from './graph-fixture.js';
import { fakeLibraryEditor } from './library-fixture.js';

test('a library operation runs alone, inert, after a written graph, and clears its flags whatever happens', async () => {
  const { editor, events, notices } = fakeLibraryEditor();
  const { state } = editor;
  let busyInside;
  assert.equal(await runLibraryOperation(editor, async () => { busyInside = state.libraryBusy; events.push('run'); return 7; }), 7);
  assert.equal(busyInside, true);
  assert.deepEqual(events.splice(0), ['inert true', 'run', 'inert false']);

  // Dropped without a word while another operation or an export runs.
  for (const flag of ['libraryBusy', 'exporting']) {
    state[flag] = true;
    assert.equal(await runLibraryOperation(editor, async () => events.push('run')), undefined, flag);
    assert.deepEqual(events.splice(0), [], flag);
    state[flag] = false;
  }

  // A dirty graph is written first (not forced); a failed write cancels.
  state.dirty = true;
  assert.equal(await runLibraryOperation(editor, async () => { events.push('run'); }), undefined);
  assert.deepEqual(events.splice(0), ['inert true', 'flush', 'run', 'inert false']);
  state.autosave.flushAnswer = false;
  assert.equal(await runLibraryOperation(editor, async () => events.push('run')), undefined);
  assert.deepEqual(events.splice(0), ['inert true', 'flush', 'inert false']);
  assert.equal(state.libraryBusy, false);
  state.dirty = false;

  const failure = new Error('Disk gone.');
  await assert.rejects(runLibraryOperation(editor, async () => { throw failure; }), failure);
  assert.deepEqual(events.splice(0), ['inert true', 'inert false']);
  assert.equal(state.libraryBusy, false);
  assert.deepEqual(notices, []);
});

function opened(graph, extra = {}) {
  return { graph, assets: new Map([['assets/photo.png', { path: 'assets/photo.png' }]]), recovery: null, ...extra };
}

test('opening a saved graph: moved, declined, refused and opened answers', async () => {
  const invalid = validGraph();
  invalid.nodes[0].typeId = 'nothing';
  invalid.edges[0].sourceId = 'nowhere';
  const cases = [
    {
      name: 'the open graph changed while waiting',
      open: async (id, state) => { state.changeCount += 1; return opened(validGraph()); },
      events: ['inert true', 'open graph-9', 'flush forced', 'inert false'],
      notices: [],
      dialogOpen: true,
    },
    {
      name: 'the recovery question was declined',
      open: async () => null,
      events: ['inert true', 'open graph-9', 'inert false'],
      notices: [],
      dialogOpen: true,
    },
    {
      name: 'the page refuses the graph',
      open: async () => opened(invalid),
      events: ['inert true', 'open graph-9', 'inert false'],
      notices: [['Could not open saved graph: Invalid node: n1. Invalid edge: e1.', true]],
      dialogOpen: true,
    },
    {
      name: 'the back end refuses',
      open: async () => { throw new Error('This saved graph has been deleted.'); },
      events: ['inert true', 'open graph-9', 'inert false'],
      notices: [['Could not open saved graph: This saved graph has been deleted.', true]],
      dialogOpen: true,
    },
    {
      name: 'opened',
      open: async () => opened(validGraph()),
      events: ['inert true', 'open graph-9', 'load Harbour fire', 'inert false'],
      notices: [['Opened Harbour fire.']],
      dialogOpen: false,
    },
    {
      name: 'recovered',
      open: async () => opened(validGraph(), { recovery: 'Recovered the previous saved version.' }),
      events: ['inert true', 'open graph-9', 'load Harbour fire', 'inert false'],
      notices: [['Recovered the previous saved version.', false, 15000]],
      dialogOpen: false,
    },
  ];
  for (const { name, open, events: expected, notices: expectedNotices, dialogOpen } of cases) {
    const { editor, events, notices, dialog } = fakeLibraryEditor({ open });
    dialog.open = true;
    await createSavedGraphs(editor).openSavedGraph('graph-9');
    assert.deepEqual(events, expected, name);
    assert.deepEqual(notices, expectedNotices, name);
    assert.equal(dialog.open, dialogOpen, name);
  }
});

const ENTRIES = [
  { id: 'graph-1', title: 'Harbour fire', updatedAt: '2024-05-01T10:00:00.000Z', recovery: false },
  { id: 'graph-2', title: 'Quay <b>notes</b>', updatedAt: '2024-04-01T10:00:00.000Z', recovery: false },
];

// A deletion confirmed for `id`, with the dialog showing the question.
function confirmedDeletion(id, options = {}) {
  const fake = fakeLibraryEditor({ list: ENTRIES, ...options });
  fake.editor.state.savedGraphList = ENTRIES;
  const saved = createSavedGraphs(fake.editor);
  saved.confirmDeleteGraph(id);
  fake.events.splice(0);
  return { ...fake, saved };
}

test('the deletion question names the graph and warns when it is the open one', () => {
  const { shown, events, editor } = confirmedDeletion('graph-2');
  assert.equal(shown().title, 'Delete saved graph?');
  assert.equal(shown().closable, false);
  assert.match(shown().bodyHtml, /Delete <b>Quay &lt;b&gt;notes&lt;\/b&gt;<\/b> from saved graphs on this computer\?/);
  assert.equal(shown().bodyHtml.includes(CLOSES_OPEN_GRAPH), false);
  assert.equal(editor.state.pendingDelete, ENTRIES[1]);

  const open = confirmedDeletion('graph-1');
  assert.ok(open.shown().bodyHtml.includes(`Exported copies are unaffected.${CLOSES_OPEN_GRAPH}</p>`));

  // An unknown entry, or one asked for while a deletion runs, changes nothing.
  open.saved.confirmDeleteGraph('graph-7');
  open.editor.state.deleting = true;
  open.saved.confirmDeleteGraph('graph-2');
  assert.equal(open.editor.state.pendingDelete, ENTRIES[0]);
  assert.deepEqual(events, []);
});

test('deleting a saved graph: its guards, the open or another graph, a failure and where the focus goes', async () => {
  const cases = [
    ...['deleting', 'libraryBusy', 'exporting', 'nativeBusy'].map((flag) => ({
      name: `refused while ${flag}`, id: 'graph-2', flag, events: [], notices: [],
    })),
    {
      name: 'another graph',
      id: 'graph-2',
      events: ['inert true', 'pause', 'delete graph-2', 'list', 'show Saved graphs', 'inert false', 'resume',
        'focus [data-action="close-dialog"]'],
      notices: [['Deleted Quay <b>notes</b>.']],
    },
    {
      name: 'the open graph',
      id: 'graph-1',
      events: ['inert true', 'pause', 'delete graph-1', 'close details', 'load Untitled graph', 'reset', 'list',
        'show Saved graphs', 'inert false', 'resume', 'focus [data-action="close-dialog"]'],
      notices: [['Deleted Harbour fire.']],
    },
    {
      name: 'the back end refuses',
      id: 'graph-2',
      remove: async () => { throw new Error('Disk is read-only.'); },
      events: ['inert true', 'pause', 'delete graph-2', 'inert false', 'resume', 'focus [data-action="cancel-delete-graph"]'],
      notices: [['Could not delete saved graph: Disk is read-only.', true]],
      errorLine: 'Could not delete saved graph: Disk is read-only.',
    },
    {
      name: 'deleted, but the list cannot be read again',
      id: 'graph-2',
      list: () => { throw new Error('Permission denied'); },
      events: ['inert true', 'pause', 'delete graph-2', 'list', 'show Saved graphs', 'inert false', 'resume',
        'focus [data-action="close-dialog"]'],
      notices: [['Could not list local graphs: Permission denied', true]],
      offered: ['graph-1'],
    },
  ];
  for (const { name, id, flag, list, remove, events: expected, notices: expectedNotices, errorLine, offered } of cases) {
    const { editor, events, notices, saved, shown } = confirmedDeletion(id, { list: list ?? ENTRIES, remove });
    if (flag) editor.state[flag] = true;
    await saved.deleteSavedGraph();
    assert.deepEqual(events, expected, name);
    assert.deepEqual(notices, expectedNotices, name);
    if (!flag) assert.deepEqual([editor.state.deleting, editor.state.libraryBusy], [false, false], name);
    if (errorLine) {
      assert.equal(editor.doc.querySelector('#delete-graph-error').textContent, errorLine, name);
      assert.equal(shown().title, 'Delete saved graph?', name);
    }
    if (offered) {
      const ids = [...shown().bodyHtml.matchAll(/data-action="open-local-graph" data-id="([^"]*)"/g)].map(([, listed]) => listed);
      assert.deepEqual(ids, offered, name);
      assert.equal(editor.state.pendingDelete, null, name);
    }
  }
});

test('Escape goes back to the list from the question, does nothing during a deletion and closes the list', async () => {
  const { dialog, events, editor, saved } = confirmedDeletion('graph-2');
  assert.equal(dialog.dispatch('keydown', { key: 'Escape' }), true);
  await saved.showSavedGraphs(); // the list the Escape asked for has been shown
  assert.deepEqual(events.filter((event) => event.startsWith('show')), ['show Saved graphs', 'show Saved graphs']);
  assert.equal(editor.state.pendingDelete, null);
  assert.equal(dialog.dispatch('cancel'), false, 'the list closes');

  saved.confirmDeleteGraph('graph-2');
  editor.state.deleting = true;
  events.splice(0);
  assert.equal(dialog.dispatch('cancel'), true);
  assert.equal(dialog.dispatch('keydown', { key: 'Escape' }), true);
  assert.deepEqual(events, []);
});

test('the saved graphs list: in the order given, dates shown locally, errors and recovery, titles as text', () => {
  const toLocal = (date) => `local ${date.toISOString()}`;
  const rows = [
    [{ id: 'g', title: 't', updatedAt: '2024-05-01T10:00:00.000Z', recovery: false }, 'local 2024-05-01T10:00:00.000Z'],
    [{ id: 'g', title: 't', updatedAt: '2024-05-01T10:00:00.000Z', recovery: true }, RECOVERY_AVAILABLE],
    [{ id: null, title: 'Unavailable project', updatedAt: '', error: 'No usable saved revision. x' }, 'No usable saved revision. x'],
    [{ id: 'g', title: 't', updatedAt: 'spring 2024', recovery: false }, 'spring 2024'],
    [{ id: 'g', title: 't', updatedAt: '2024-13-45T99:00:00Z', recovery: false }, '2024-13-45T99:00:00Z'],
    [{ id: 'g', title: 't', updatedAt: '', recovery: false }, ''],
  ];
  for (const [entry, text] of rows) assert.equal(entryDetailText(entry, toLocal), text, JSON.stringify(entry));
  assert.notEqual(updatedAtText('2024-05-01T10:00:00.000Z'), 'Invalid Date');

  const html = savedGraphsHtml([
    { id: 'graph-"1"', title: '<img src=x onerror=alert(1)>', updatedAt: '', recovery: false },
    { id: null, title: 'Unavailable project', updatedAt: '', error: 'Bad <json>' },
  ], toLocal);
  const [first, second] = html.split('</li>');
  assert.ok(first.includes('<span class="saved-graph-title">&lt;img src=x onerror=alert(1)&gt;</span>'));
  assert.ok(first.includes('data-action="delete-local-graph" data-id="graph-&quot;1&quot;" aria-label="Delete &lt;img src=x onerror=alert(1)&gt;"'));
  assert.ok(second.includes('data-action="open-local-graph" disabled>'));
  assert.ok(second.includes('<small class="saved-graph-detail">Bad &lt;json&gt;</small>'));
  assert.equal(second.includes('delete-local-graph'), false);
  assert.equal(html.includes('<img'), false);
  assert.ok(savedGraphsHtml([]).includes(NO_SAVED_GRAPHS));
});

test('a failed listing says so and leaves the dialog as it was', async () => {
  const { editor, notices, shown } = fakeLibraryEditor({ list: () => { throw new Error('Permission denied'); } });
  editor.state.dirty = true;
  editor.state.autosave.flushAnswer = false;
  assert.equal(await createSavedGraphs(editor).showSavedGraphs(), false);
  assert.deepEqual(notices, [['Could not list local graphs: Permission denied', true]]);
  assert.equal(shown(), null);
});

test('Save writes even an unchanged graph and says so only when it was written; Import opens what the back end imported', async () => {
  const { editor, events, notices } = fakeLibraryEditor();
  await saveNow(editor);
  editor.state.autosave.flushAnswer = false;
  await saveNow(editor);
  assert.deepEqual(events.splice(0), ['flush forced', 'flush forced']);
  assert.deepEqual(notices.splice(0), [['Saved on this computer.']]);

  editor.state.autosave.flushAnswer = true;
  const answers = [null, opened(validGraph())];
  editor.backend.importGraph = async () => answers.shift();
  await importGraphFolder(editor);
  await importGraphFolder(editor);
  assert.deepEqual(events.splice(0), ['inert true', 'inert false', 'inert true', 'load Harbour fire', 'inert false']);
  assert.deepEqual(notices.splice(0), [['Imported Harbour fire. Saved on this computer.']]);

  const before = editor.view.state.graph;
  editor.backend.importGraph = async () => { throw new Error('This graph ID is already in the library.'); };
  await importGraphFolder(editor);
  assert.equal(editor.view.state.graph, before);
  assert.deepEqual(notices, [['Could not import graph: This graph ID is already in the library.', true]]);
});

test('the prompt is copied whole, or selected for the keyboard when the clipboard refuses', async () => {
  const events = [];
  const textarea = { value: 'the prompt', focus: () => events.push('focus'), select: () => events.push('select') };
  const status = { textContent: '' };
  const copied = [];
  assert.equal(await copyPrompt(textarea, { status, clipboard: { writeText: async (text) => { copied.push(text); } } }), true);
  assert.deepEqual(copied, ['the prompt']);
  assert.equal(status.textContent, COPIED);
  for (const clipboard of [{ writeText: async () => { throw new Error('NotAllowedError'); } }, undefined]) {
    events.splice(0);
    assert.equal(await copyPrompt(textarea, { status, clipboard }), false);
    assert.deepEqual(events, ['focus', 'select']);
    assert.equal(status.textContent, CLIPBOARD_UNAVAILABLE);
  }
});

test('a sample opens unsaved with its built-in files, and the timeline demo starts its timeline from the beginning', async () => {
  const { editor, events, dialog } = fakeLibraryEditor();
  const files = new Map([['assets/a.png', { path: 'assets/a.png', builtin: true }]]);
  editor.state.demoLibrary = { assets: (graph) => { events.push(`assets ${graph.graph.title}`); return files; } };
  editor.seekTimeline = (position) => events.push(`seek ${position}`);
  editor.view.fitGraph = () => events.push('fit');
  dialog.open = true;
  await openSample(editor, validGraph());
  assert.equal(dialog.open, false);
  assert.equal(editor.loadedFiles, files);
  await openSample(editor, makeTimelineDemo(), { startTimeline: true });
  assert.deepEqual(events, [
    'assets Harbour fire', 'inert true', 'load Harbour fire unsaved', 'inert false',
    'assets Reveal timeline · fictional demo', 'inert true', 'load Reveal timeline · fictional demo unsaved', 'seek 0', 'fit', 'inert false',
  ]);
});
