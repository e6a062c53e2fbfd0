import { test } from 'node:test';
import assert from 'node:assert/strict';
import { attachmentListHtml, downloadUrl } from '../../frontend/detail/attachment-cards.js';
import { attachFiles, detachFile, pickAndAttach } from '../../frontend/detail/attachments.js';
import { deleteSelection } from '../../frontend/detail/delete-selection.js';
import { deleteQuestion } from '../../frontend/detail/deletion.js';
import { applyFileDetails } from '../../frontend/detail/file-details.js';
import { pruneAttachments } from '../../frontend/detail/pruning.js';
import { TRANSCRIPT_ATTACHED, TRANSCRIPT_FAILURE_MS, importAudioTranscript, sameFileName } from '../../frontend/detail/transcript-import.js';
import { attachmentPath, safeFileName } from '../../frontend/model/attachment-path.js';
import { downloadFileName } from '../../frontend/model/export-names.js';
import { checkPortablePaths } from '../../frontend/model/paths.js';
import { validateGraph } from '../../frontend/model/validate.js';
import { validGraph } from './graph-fixture.js';

const ID = 'asset-0b7c8a5e-3f0e-4c1b-9a4e-5d6f7a8b9c0d';

test('an attached file\'s path keeps the end of its name in portable characters and never ends in a dot', () => {
  const long = `${'a'.repeat(50)}${'b'.repeat(96)}.txt`;
  const cases = [
    ['café résumé.pdf', 'cafe-re-sume-.pdf'],
    [long, long.slice(-100)],
    ['北京.png', '-.png'],
    ['notes.', 'notes'],
    ['..', 'file'],
    ['Report…', 'Report'],
    ['.', 'file'],
    ['', 'file'],
    ['a/b\\c:d.txt', 'a-b-c-d.txt'],
    [`${'x'.repeat(120)}.`, 'x'.repeat(99)],
  ];
  const graph = validGraph();
  graph.attachments = [];
  for (const [name, safe] of cases) {
    assert.equal(safeFileName(name), safe, JSON.stringify(name));
    const path = attachmentPath(ID, name);
    assert.equal(path, `assets/${ID}-${safe}`);
    graph.attachments = [{ id: ID, path, name, mime: 'text/plain', source: '' }];
    assert.doesNotThrow(() => checkPortablePaths(graph), path);
  }
  assert.equal(long.length, 150);
});

test('a copy is offered under its display name, made one file name', () => {
  const cases = [
    ['café résumé.pdf', 'café résumé.pdf'],
    ['a/b:c?.txt', 'a-b-c-.txt'],
    ['notes. ', 'notes'],
    ['  ', 'file'],
    ['CON.txt', 'File-CON.txt'],
  ];
  for (const [name, offered] of cases) assert.equal(downloadFileName(name), offered, name);
  assert.equal(downloadUrl('http://127.0.0.1:9/s/t%3D', 'café résumé.pdf'), 'http://127.0.0.1:9/s/t%3D?download-name=caf%C3%A9%20r%C3%A9sum%C3%A9.pdf');
  assert.equal(downloadUrl('http://127.0.0.1:9/x?a=1', 'n&m'), 'http://127.0.0.1:9/x?a=1&download-name=n%26m');
});

// The fixture with a third node and links so that node n1 has three.
function graphWithThreeLinks() {
  const graph = validGraph();
  graph.nodes.push({ id: 'n3', typeId: 'person', label: 'Cy', notes: '', properties: {}, attachmentIds: ['a3'] });
  graph.edges.push(
    { id: 'e2', sourceId: 'n3', targetId: 'n1', typeId: 'saw', status: '', notes: '', attachmentIds: ['a4'] },
    { id: 'e3', sourceId: 'n1', targetId: 'n1', typeId: 'saw', status: '', notes: '', attachmentIds: [] },
    { id: 'e4', sourceId: 'n3', targetId: 'n2', typeId: 'saw', status: '', notes: '', attachmentIds: ['a2'] },
  );
  graph.attachments.push(
    { id: 'a3', path: 'assets/c.png', name: 'c.png', mime: 'image/png', source: '' },
    { id: 'a4', path: 'assets/d.png', name: 'd.png', mime: 'image/png', source: '' },
  );
  graph.layout.positions2d.push({ id: 'n3', x: 5, y: 5 });
  graph.navigation.steps.push({ kind: 'edge', id: 'e2', attachmentId: 'a4' }, { kind: 'node', id: 'n3' });
  return graph;
}

const filesOf = (graph) => new Map(graph.attachments.map((attachment) => [attachment.path, { path: attachment.path }]));

function fakeDetailEditor(graph, { answer = true, selection = null } = {}) {
  const calls = [];
  const asked = [];
  const viewState = {
    graph, selection, presentationMode: false, navigationIndex: 2,
    positions: new Map([['n1', { x: 0, y: 1 }], ['n2', { x: 1, y: 1 }]]), graph3dPositions: new Map([['n1', { x: 0, y: 1, z: 2 }]]),
  };
  const findSelected = () => {
    const { kind, id } = viewState.selection ?? {};
    return (kind === 'node' ? graph.nodes : kind === 'edge' ? graph.edges : []).find((item) => item.id === id) ?? null;
  };
  const editor = {
    state: { assetFiles: filesOf(graph), detailsOpen: true, attachTarget: null, transcriptTarget: null },
    view: { state: viewState, selectedItem: findSelected },
    confirm: (question) => { asked.push(question); return answer; },
    markChanged: () => calls.push('markChanged'),
    renderAll: (full = true) => calls.push(`renderAll ${full}`),
    notify: (...notice) => calls.push(['notify', ...notice]),
    setBusyInert: (busy) => calls.push(`inert ${busy}`),
  };
  return { editor, calls, asked, viewState };
}

test('deleting a node asks first, then takes its links, places, the files only they listed and the steps that pointed at them', () => {
  const graph = graphWithThreeLinks();
  assert.deepEqual([
    deleteQuestion(graph, { kind: 'node', id: 'n1' }),
    deleteQuestion(graph, { kind: 'node', id: 'n2' }),
    deleteQuestion({ ...graph, edges: [] }, { kind: 'node', id: 'n1' }),
    deleteQuestion(graph, { kind: 'edge', id: 'e1' }),
  ], ['Delete Ada and its 3 links?', 'Delete Fire and its 2 links?', 'Delete Ada?', 'Delete this relationship?']);
  assert.equal(deleteQuestion({ ...graph, edges: [graph.edges[1]] }, { kind: 'node', id: 'n3' }), 'Delete Cy and its 1 link?');

  const declined = fakeDetailEditor(graphWithThreeLinks(), { answer: false, selection: { kind: 'node', id: 'n1' } });
  deleteSelection(declined.editor);
  assert.deepEqual(declined.viewState.graph, graphWithThreeLinks());
  assert.deepEqual(declined.calls, []);
  assert.deepEqual(declined.asked, ['Delete Ada and its 3 links?']);

  const { editor, calls, viewState } = fakeDetailEditor(graph, { selection: { kind: 'node', id: 'n1' } });
  deleteSelection(editor);
  assert.deepEqual(graph.nodes.map((node) => node.id), ['n2', 'n3']);
  assert.deepEqual(graph.edges.map((edge) => edge.id), ['e4']);
  // a1 only n1 and e1 listed; a2 (with its transcript t1) stays for e4; a4 went with e2.
  assert.deepEqual(graph.attachments.map((attachment) => attachment.id), ['a2', 't1', 'a3']);
  assert.deepEqual([...editor.state.assetFiles.keys()], ['assets/audio/talk.mp3', 'assets/audio/talk.json', 'assets/c.png']);
  assert.deepEqual(graph.layout.positions2d.map((point) => point.id), ['n2', 'n3']);
  assert.deepEqual(graph.layout.positions3d, []);
  assert.deepEqual(graph.navigation.steps, [{ kind: 'graph', autoAdvance: true }, { kind: 'node', id: 'n3' }]);
  assert.equal(viewState.navigationIndex, -1);
  assert.deepEqual([viewState.positions.has('n1'), viewState.graph3dPositions.has('n1'), viewState.selection], [false, false, null]);
  assert.deepEqual(calls, ['markChanged', 'renderAll true']);
  assert.deepEqual(validateGraph(graph), []);
});

test('detaching prunes only what nothing lists, keeping a transcript another item lists', () => {
  const cases = [
    { name: 'the audio and its transcript go', extra: [], kept: ['a1'] },
    { name: 'a transcript a node lists stays', extra: ['t1'], kept: ['a1', 't1'] },
  ];
  for (const { name, extra, kept } of cases) {
    const graph = validGraph();
    graph.nodes[1].attachmentIds = extra;
    delete graph.navigation;
    const { editor, calls } = fakeDetailEditor(graph, { selection: { kind: 'node', id: 'n1' } });
    detachFile(editor, 'a2');
    assert.deepEqual(graph.nodes[0].attachmentIds, ['a1'], name);
    assert.deepEqual(graph.attachments.map((attachment) => attachment.id), kept, name);
    assert.deepEqual([...editor.state.assetFiles.keys()], graph.attachments.map((attachment) => attachment.path), name);
    assert.deepEqual(calls, ['markChanged', 'renderAll false'], name);
  }
  // A step is only dropped, and the index reset, when it no longer applies.
  const graph = validGraph();
  assert.equal(pruneAttachments(graph, filesOf(graph)), false);
  graph.nodes[0].attachmentIds = ['a1'];
  assert.equal(pruneAttachments(graph, filesOf(graph)), true);
});

test('picked records become attachments of the item they were picked for, in the open graph only', () => {
  const records = [{ name: 'café résumé.pdf', mime: 'application/pdf', size: 3 }, { name: 'notes.', mime: '' }];
  const graph = validGraph();
  const { editor, calls } = fakeDetailEditor(graph);
  editor.state.attachTarget = { kind: 'edge', id: 'e1', graph };
  attachFiles(editor, { target: { files: records } });
  const added = graph.attachments.slice(-2);
  assert.deepEqual(added.map(({ name, mime, source }) => ({ name, mime, source })), [
    { name: 'café résumé.pdf', mime: 'application/pdf', source: '' }, { name: 'notes.', mime: 'application/octet-stream', source: '' }]);
  assert.match(added[0].path, /^assets\/asset-[0-9a-f-]{36}-cafe-re-sume-\.pdf$/);
  assert.match(added[1].path, /-notes$/);
  assert.deepEqual(graph.edges[0].attachmentIds, ['a1', ...added.map((attachment) => attachment.id)]);
  assert.equal(editor.state.assetFiles.get(added[0].path), records[0]);
  assert.deepEqual(calls, ['markChanged', 'renderAll false', ['notify', '2 file(s) attached. Autosave will keep them on this computer.']]);
  assert.deepEqual(validateGraph(graph), []);
  assert.doesNotThrow(() => checkPortablePaths(graph));

  for (const target of [{ kind: 'edge', id: 'e1', graph: validGraph() }, { kind: 'node', id: 'gone', graph }, null]) {
    const other = fakeDetailEditor(graph);
    other.editor.state.attachTarget = target;
    const before = structuredClone(graph);
    attachFiles(other.editor, { target: { files: records } });
    assert.deepEqual(graph, before);
    assert.deepEqual(other.calls, []);
  }
});

// A picker over a fake back end: the flush answers `saved`, the pick answers
// or fails; `swap` loads another graph while the pick is open.
function pickingEditor({ saved = true, picked = [], failure = null, swap = false, hasProject = true } = {}) {
  const graph = validGraph();
  const fake = fakeDetailEditor(graph);
  const { editor, calls } = fake;
  editor.state.autosave = { flush: async (options) => { calls.push(['flush', options]); return saved; } };
  editor.state.attachTarget = { kind: 'node', id: 'n2', graph };
  editor.backend = {
    hasProject: (graphId) => graphId === graph.graph.id && hasProject,
    async pickAttachments(graphId) {
      calls.push(`pick ${graphId}`);
      if (swap) fake.viewState.graph = validGraph();
      if (failure) throw new Error(failure);
      return picked;
    },
  };
  return { ...fake, graph };
}

test('picking saves first, drops a pick for a graph no longer open and always makes the page live again', async () => {
  const file = { name: 'a.txt', mime: 'text/plain', size: 1 };
  const cases = [
    { name: 'attached', options: { picked: [file] }, attached: 1, tail: [['notify', '1 file(s) attached. Autosave will keep them on this computer.']] },
    { name: 'a graph never saved is saved even unchanged', options: { picked: [file], hasProject: false }, force: true, attached: 1,
      tail: [['notify', '1 file(s) attached. Autosave will keep them on this computer.']] },
    { name: 'the save failed', options: { saved: false, picked: [file] }, attached: 0, picks: false, tail: [] },
    { name: 'dismissed', options: { picked: [] }, attached: 0, tail: [] },
    { name: 'another graph loaded', options: { picked: [file], swap: true }, attached: 0, tail: [] },
    { name: 'the pick failed', options: { failure: 'Attachment session is closed.' }, attached: 0, tail: [['notify', 'Could not attach files: Attachment session is closed.', true]] },
  ];
  for (const { name, options, force = false, attached, picks = true, tail } of cases) {
    const { editor, calls, graph } = pickingEditor(options);
    await pickAndAttach(editor, 'attachment-file');
    const steps = calls.filter((call) => typeof call === 'string' || call[0] !== 'notify');
    assert.deepEqual(steps.slice(0, picks ? 3 : 2), ['inert true', ['flush', { force }], ...(picks ? ['pick graph-1'] : [])], name);
    assert.equal(calls.at(-1), 'inert false', name);
    assert.equal(graph.nodes[1].attachmentIds.length, attached, name);
    assert.deepEqual(calls.filter((call) => call[0] === 'notify'), tail, name);
  }
  const busy = pickingEditor({ picked: [file] });
  busy.editor.state.libraryBusy = true;
  await pickAndAttach(busy.editor, 'attachment-file');
  assert.deepEqual(busy.calls, []);
});

const transcriptText = (audio) => JSON.stringify({
  format: 'aurelite.audio-transcript', schemaVersion: 1, timeUnit: 'milliseconds', displayName: ' ', filename: 'Statement',
  audio, durationMs: 1000, passages: [],
});

const record = (name, { text = '', size, mime = '' } = {}) => ({ name, size, mime, type: mime, text: async () => text });

test('an audio file with its transcript is checked in order and changes nothing until every check passed', async () => {
  const json = (audio) => record('transcript.json', { text: transcriptText(audio) });
  const audio = record('statement.wav', { size: 10, mime: 'audio/x-wav' });
  const cases = [
    [[audio], 'Select both the audio file and transcript.json from the same export folder.'],
    [[audio, json({ file: 'statement.wav' }), json({ file: 'statement.wav' })], 'Select both the audio file and transcript.json from the same export folder.'],
    [[record('a.JSON', { text: '{' }), audio], 'The transcript must be a valid JSON file.'],
    [[json({ file: 'other.wav' }), audio], 'This transcript belongs with other.wav. Select that audio file.'],
    [[json({ file: 'statement.wav', bytes: 11 }), audio], 'The audio file size does not match this transcript export. Select the matching audio and transcript.'],
  ];
  for (const [files, message] of cases) {
    const graph = validGraph();
    const { editor, calls } = fakeDetailEditor(graph);
    editor.state.transcriptTarget = { kind: 'node', id: 'n2', graph, attachmentId: null };
    await importAudioTranscript(editor, files);
    assert.deepEqual(graph, validGraph(), message);
    assert.deepEqual(calls, [['notify', `Could not attach transcript: ${message}`, true, TRANSCRIPT_FAILURE_MS]], message);
    assert.equal(editor.state.transcriptTarget, null, 'the target is used once');
  }

  const graph = validGraph();
  const { editor, calls } = fakeDetailEditor(graph);
  editor.state.transcriptTarget = { kind: 'node', id: 'n2', graph, attachmentId: null };
  const transcript = json({ file: 'statement.wav', mimeType: 'video/mp4' });
  await importAudioTranscript(editor, [transcript, audio]);
  const [added, addedTranscript] = graph.attachments.slice(-2);
  assert.deepEqual(graph.nodes[1].attachmentIds, [added.id]);
  assert.deepEqual({ ...added, id: 'x', path: 'p', transcriptId: 't' }, { id: 'x', path: 'p', name: 'Statement', mime: 'audio/x-wav', source: '', transcriptId: 't' });
  assert.equal(added.transcriptId, addedTranscript.id);
  assert.equal(addedTranscript.mime, 'application/json');
  assert.match(addedTranscript.path, /-transcript\.json$/);
  assert.equal(editor.state.assetFiles.get(added.path), audio);
  assert.deepEqual(calls, ['markChanged', 'renderAll false', ['notify', TRANSCRIPT_ATTACHED]]);
  assert.deepEqual(validateGraph(graph), []);
});

test('file names match whether their accents are composed or decomposed, and only then', () => {
  const composed = 'Entretien \u00e0 Z\u00fcrich.wav';
  const decomposed = 'Entretien a\u0300 Zu\u0308rich.wav';
  const cases = [
    [composed, decomposed, true],
    [decomposed, composed, true],
    [decomposed, decomposed, true],
    ['Entretien a Zurich.wav', composed, false],
    [composed.toUpperCase(), composed, false],
    // Compatibility forms are other names: "ﬁ" is no "fi".
    ['\ufb01le.wav', 'file.wav', false],
  ];
  for (const [picked, named, same] of cases) assert.equal(sameFileName(picked, named), same, JSON.stringify([picked, named]));
});

test('a decomposed audio file name is the one its transcript names in composed form', async () => {
  const graph = validGraph();
  const { editor, calls } = fakeDetailEditor(graph);
  editor.state.transcriptTarget = { kind: 'node', id: 'n2', graph, attachmentId: null };
  const audio = record('Entretien a\u0300 Zu\u0308rich.wav', { size: 10, mime: 'audio/x-wav' });
  await importAudioTranscript(editor, [record('transcript.json', { text: transcriptText({ file: 'Entretien \u00e0 Z\u00fcrich.wav' }) }), audio]);
  assert.deepEqual(calls, ['markChanged', 'renderAll false', ['notify', TRANSCRIPT_ATTACHED]]);
  assert.equal(graph.attachments.at(-2).transcriptId, graph.attachments.at(-1).id);
});

test('a transcript for an audio attachment replaces the old one; its size check needs the file\'s own size', async () => {
  const json = (audio) => record('talk.json', { text: transcriptText(audio) });
  const libraryFile = { path: 'assets/audio/talk.mp3', size: 10 };
  const cases = [
    { name: 'replaced', files: [json({ file: 'talk.mp3', bytes: 10 })], file: libraryFile },
    { name: 'no byte count, no size check', files: [json({ file: 'talk.mp3' })], file: { path: 'p' } },
    { name: 'two files', files: [json({ file: 'talk.mp3' }), json({ file: 'talk.mp3' })], file: libraryFile, message: 'Select one transcript.json file.' },
    { name: 'not a transcript', files: [record('talk.mp3')], file: libraryFile, message: 'Select one transcript.json file.' },
    { name: 'built-in file without a size', files: [json({ file: 'talk.mp3', bytes: 10 })], file: { path: 'p', builtin: true },
      message: 'The audio file size does not match this transcript export. Select the matching audio and transcript.' },
    { name: 'file missing', files: [json({ file: 'talk.mp3' })], file: null, message: 'The audio file is missing. Reattach the audio and transcript together.' },
    { name: 'detached', files: [json({ file: 'talk.mp3' })], file: libraryFile, detached: true, message: 'The audio attachment was removed.' },
  ];
  for (const { name, files, file, detached, message } of cases) {
    const graph = validGraph();
    if (detached) graph.nodes[0].attachmentIds = ['a1'];
    const before = structuredClone(graph);
    const { editor, calls } = fakeDetailEditor(graph);
    if (file) editor.state.assetFiles.set('assets/audio/talk.mp3', file);
    else editor.state.assetFiles.delete('assets/audio/talk.mp3');
    editor.state.transcriptTarget = { kind: 'node', id: 'n1', graph, attachmentId: 'a2' };
    await importAudioTranscript(editor, files);
    if (message) {
      assert.deepEqual(graph, before, name);
      assert.deepEqual(calls, [['notify', `Could not attach transcript: ${message}`, true, TRANSCRIPT_FAILURE_MS]], name);
      continue;
    }
    const audio = graph.attachments.find((attachment) => attachment.id === 'a2');
    assert.notEqual(audio.transcriptId, 't1', name);
    assert.equal(graph.attachments.some((attachment) => attachment.id === 't1'), false, `${name}: the old transcript goes`);
    assert.equal(editor.state.assetFiles.has('assets/audio/talk.json'), false, name);
    assert.deepEqual(validateGraph(graph), [], name);
  }
});

test('an import whose graph, mode or item changed while it read does nothing', async () => {
  const json = record('talk.json', { text: transcriptText({ file: 'talk.mp3' }) });
  const changes = [
    ['another graph', (fake) => { fake.viewState.graph = validGraph(); }],
    ['presentation mode', (fake) => { fake.viewState.presentationMode = true; }],
    ['the item deleted', (fake) => { fake.viewState.graph.nodes.shift(); }],
  ];
  for (const [name, change] of changes) {
    const graph = validGraph();
    const fake = fakeDetailEditor(graph);
    fake.editor.state.transcriptTarget = { kind: 'node', id: 'n1', graph, attachmentId: 'a2' };
    const reading = { ...json, text: async () => { change(fake); return json.text(); } };
    await importAudioTranscript(fake.editor, [reading]);
    assert.deepEqual(fake.calls, [], name);
    assert.equal(graph.attachments.find((attachment) => attachment.id === 'a2').transcriptId, 't1', name);
  }
  const graph = validGraph();
  const fake = fakeDetailEditor(graph);
  await importAudioTranscript(fake.editor, [json]);
  assert.deepEqual(fake.calls, [], 'no target');
});

test('file details need a display name; a blank description goes', () => {
  const form = (fields) => { const data = new FormData(); for (const [k, v] of Object.entries(fields)) data.append(k, v); return data; };
  const attachment = { id: 'a1', name: 'photo.png', description: 'Pier', source: 'camera', extra: 1 };
  assert.throws(() => applyFileDetails(attachment, form({ name: '  ', description: '', source: '' })), { message: 'Give this file a display name.' });
  assert.deepEqual(attachment, { id: 'a1', name: 'photo.png', description: 'Pier', source: 'camera', extra: 1 });
  applyFileDetails(attachment, form({ name: ' Pier at night ', description: '  ', source: ' Harbour office ' }));
  assert.deepEqual(attachment, { id: 'a1', name: 'Pier at night', source: 'Harbour office', extra: 1 });
});

test('attachment cards say what is missing, offer only what works and keep graph text as text', () => {
  const graph = validGraph();
  const evil = '<img src=x onerror=alert(1)>';
  graph.attachments[0].name = evil;
  graph.attachments[0].source = evil;
  const urls = new Map([['a1', 'http://m/s/1'], ['a2', 'http://m/s/2']]);
  const html = attachmentListHtml(['a1', 'gone', 'a2'], new Set(['a1']), {
    attachments: graph.attachments,
    url: (attachment) => urls.get(attachment.id) ?? null,
    audioMarkup: (attachment) => `<div class="audio-player" data-audio-attachment="${attachment.id}"></div>`,
  });
  assert.equal(html.includes('<img src=x'), false);
  assert.equal((html.match(/data-sort-row=/g) ?? []).length, 2, 'an id without an attachment is passed over');
  assert.match(html, /aria-label="Reorder attachment 1: &lt;img src=x onerror=alert\(1\)&gt;"/);
  assert.match(html, /aria-label="Reorder attachment 2: talk.mp3"/);
  assert.match(html, /Transcript file missing/);
  assert.match(html, /data-audio-attachment="a2"/);
  assert.equal((html.match(/attachment-content" hidden/g) ?? []).length, 1, 'only the second card is collapsed');
  urls.delete('a1');
  const missing = attachmentListHtml(['a1'], new Set(), { attachments: graph.attachments, url: (a) => urls.get(a.id) ?? null, audioMarkup: () => '' });
  assert.match(missing, /File is missing from this graph folder/);
  assert.equal(/Open ↗|Save copy/.test(missing), false);
  assert.match(missing, /data-action="remove-attachment"/);
  assert.equal(attachmentListHtml([], new Set(), { attachments: [], url: () => null, audioMarkup: () => '' }),
    '<p class="attachment-empty">No files attached yet. Add an image, document, or other local file.</p>');
});
