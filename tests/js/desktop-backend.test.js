import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createDesktopBackend } from '../../frontend/bridge/desktop-backend.js';
import { validGraph } from './graph-fixture.js';

const TRANSCRIPT = JSON.stringify({
  format: 'aurelite.audio-transcript', schemaVersion: 1, timeUnit: 'milliseconds',
  audio: { file: 'talk.mp3' }, durationMs: 1000, passages: [],
});

// A stand-in for window.pelorinShell: commands answer from `answers` (a
// thrown string is the back end's error text), events are emitted by hand.
function fakeShell(answers = {}) {
  const handlers = new Map();
  const shell = {
    calls: [],
    destroyed: 0,
    async invoke(name, args) {
      shell.calls.push([name, args]);
      if (!answers[name]) throw `Unknown command ${name}.`;
      return answers[name](args);
    },
    async listen(event, handler) {
      const entry = { event, handler };
      handlers.set(entry, entry);
      return () => Promise.resolve(handlers.delete(entry));
    },
    emit(event, payload) {
      for (const entry of [...handlers.values()]) if (entry.event === event) entry.handler(payload);
    },
    listening: (event) => [...handlers.values()].filter((entry) => entry.event === event).length,
    assetUrl: (path) => `http://127.0.0.1:4567/${path}`,
    mediaOrigin: 'http://127.0.0.1:4567',
    async destroyWindow() {
      shell.destroyed += 1;
    },
  };
  return shell;
}

function payload(graph, { session = 'session-1', revision = 1, assets = [], recovery } = {}) {
  const answer = { graph, revision, session, assets };
  if (recovery !== undefined) answer.recovery = recovery;
  return answer;
}

function entry(path, token, session = 'session-1') {
  return { token, session, path, name: path.split('/').at(-1), mime: 'application/octet-stream', size: 3 };
}

function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => { resolve = res; reject = rej; });
  return { promise, resolve, reject };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));
const commandsCalled = (shell) => shell.calls.map(([name]) => name);

test('the first save sends null session and revision, later saves those of the last answer', async () => {
  const graph = validGraph();
  const shell = fakeShell({
    save_project: ({ revision }) => payload(graph, { session: 's-9', revision: (revision ?? 0) + 1, assets: graph.attachments.map((a) => entry(a.path, `stored-${a.id}`, 's-9')) }),
  });
  const backend = createDesktopBackend(shell);
  const files = new Map(graph.attachments.map((a) => [a.path, backend.demoAsset(a)]));
  assert.equal(await backend.saveGraph(graph, files), undefined);
  await backend.saveGraph(graph, files);
  const [[, first], [, second]] = shell.calls;
  assert.equal(first.session, null);
  assert.equal(first.revision, null);
  assert.equal(first.graph, graph);
  assert.deepEqual({ ...first.references }, { a1: 'builtin:assets/photo.png', a2: 'builtin:assets/audio/talk.mp3', t1: 'builtin:assets/audio/talk.json' });
  assert.equal(second.session, 's-9');
  assert.equal(second.revision, 1);
  // built-in files of a graph saved before travel as their stored tokens
  assert.deepEqual({ ...second.references }, { a1: 'stored-a1', a2: 'stored-a2', t1: 'stored-t1' });
});

test('references: library tokens, built-in paths, and a refusal for anything else', async () => {
  const graph = validGraph();
  const shell = fakeShell({ save_project: () => payload(graph) });
  const backend = createDesktopBackend(shell);
  // a library record of another session still sends its own token
  const other = createDesktopBackend(fakeShell({ open_project: () => payload(graph, { assets: [entry('assets/photo.png', 'tok/1 ?')] }) }));
  const library = (await other.openGraph('graph-1')).assets.get('assets/photo.png');
  const builtin = backend.demoAsset(graph.attachments[1]);
  const files = new Map([['assets/photo.png', library], ['assets/audio/talk.mp3', builtin], ['assets/audio/talk.json', builtin]]);
  // a built-in record standing at another path is no file for this attachment
  await assert.rejects(backend.saveGraph(graph, files), { message: 'Select talk.json again with the attachment picker.' });
  files.delete('assets/audio/talk.json');
  await assert.rejects(backend.saveGraph(graph, files), { message: 'Select talk.json again with the attachment picker.' });
  files.set('assets/audio/talk.json', { native: true, path: 'assets/audio/talk.json' });
  await assert.rejects(backend.saveGraph(graph, files), { message: 'Select talk.json again with the attachment picker.' });
  assert.equal(shell.calls.length, 0);
  files.set('assets/audio/talk.json', backend.demoAsset(graph.attachments[2]));
  await backend.saveGraph(graph, files);
  assert.deepEqual({ ...shell.calls[0][1].references }, { a1: 'tok/1 ?', a2: 'builtin:assets/audio/talk.mp3', t1: 'builtin:assets/audio/talk.json' });
});

test('an attachment id such as __proto__ stays a reference', async () => {
  const graph = validGraph();
  graph.attachments[0].id = '__proto__';
  graph.nodes[0].attachmentIds = ['__proto__'];
  graph.edges[0].attachmentIds = [];
  delete graph.navigation;
  const shell = fakeShell({ save_project: () => payload(graph) });
  const backend = createDesktopBackend(shell);
  const files = new Map(graph.attachments.map((a) => [a.path, backend.demoAsset(a)]));
  await backend.saveGraph(graph, files);
  assert.equal(JSON.parse(JSON.stringify(shell.calls[0][1].references)).__proto__, 'builtin:assets/photo.png');
});

test('opened payloads are validated, remembered and turned into frozen records', async () => {
  const graph = validGraph();
  const broken = validGraph();
  broken.nodes[0].typeId = 'nope';
  broken.edges[0].typeId = 'nope';
  broken.attachments[0].name = 1;
  broken.edgeTypes[0].color = 'red';
  broken.nodeTypes[0].size = 3;
  const answers = {
    open_project: ({ id }) => (id === 'broken' ? payload(broken) : id === 'none' ? null : payload(graph, { recovery: '', assets: [entry('assets/photo.png', 't1')] })),
    restore_project: () => payload(graph, { recovery: 'The last revision could not be read; the previous one was opened.' }),
    import_project: () => null,
    read_transcript: ({ token }) => (token === 't1' ? TRANSCRIPT : (() => { throw 'Attachment session is closed.'; })()),
    pick_attachments: () => [entry('assets/new.pdf', 't2')],
    list_projects: () => [{ id: 'graph-1', title: 'Harbour fire', updatedAt: '', recovery: null }],
    delete_project: () => null,
  };
  const shell = fakeShell(answers);
  const backend = createDesktopBackend(shell);
  assert.equal(backend.native, true);
  assert.equal(backend.canRestore, true);
  assert.equal(backend.storageLabel, 'on this computer');

  await assert.rejects(backend.openGraph('broken'), {
    message: 'Invalid node type: person. Invalid edge type: saw. Invalid node: n1. Invalid edge: e1.',
  });
  await assert.rejects(backend.pickAttachments('graph-1'), { message: 'Save this graph before attaching files.' });
  assert.equal(backend.hasProject('graph-1'), false);
  assert.equal(await backend.openGraph('none'), null);
  assert.equal(await backend.importGraph(), null);
  assert.ok(commandsCalled(shell).every((name) => name !== 'pick_attachments'));

  const opened = await backend.openGraph('graph-1');
  assert.equal(opened.graph, graph);
  assert.equal(opened.recovery, null);
  const record = opened.assets.get('assets/photo.png');
  assert.deepEqual({ ...record, text: undefined }, {
    token: 't1', session: 'session-1', path: 'assets/photo.png', name: 'photo.png', mime: 'application/octet-stream',
    size: 3, native: true, type: 'application/octet-stream', text: undefined,
  });
  assert.ok(Object.isFrozen(record));
  assert.equal(await record.text(), TRANSCRIPT);
  assert.deepEqual(shell.calls.at(-1), ['read_transcript', { session: 'session-1', token: 't1' }]);
  await assert.rejects(backend.readText({ ...record, token: 'gone' }), (error) => error instanceof Error && error.message === 'Attachment session is closed.');
  for (const notLibrary of [null, { path: 'x' }, backend.demoAsset(graph.attachments[0])]) {
    await assert.rejects(backend.readText(notLibrary), { message: 'Transcript is not in the project library.' });
  }

  assert.equal(backend.hasProject('graph-1'), true);
  const picked = await backend.pickAttachments('graph-1');
  assert.deepEqual(shell.calls.at(-1), ['pick_attachments', { session: 'session-1' }]);
  assert.equal(picked[0].token, 't2');
  assert.equal(picked[0].native, true);

  assert.equal((await backend.restoreGraph()).recovery, 'The last revision could not be read; the previous one was opened.');
  assert.deepEqual(await backend.listGraphs(), answers.list_projects());
  await backend.deleteGraph('graph-1');
  assert.deepEqual(shell.calls.at(-1), ['delete_project', { id: 'graph-1' }]);
  assert.equal(backend.hasProject('graph-1'), false);
  await assert.rejects(backend.pickAttachments('graph-1'), { message: 'Save this graph before attaching files.' });
});

test('asset URLs come from the bridge only', async () => {
  const graph = validGraph();
  const shell = fakeShell({ open_project: () => payload(graph, { session: 'a1b2', assets: [entry('assets/photo.png', 'to k/?#', 'a1b2')] }) });
  const backend = createDesktopBackend(shell);
  const opened = await backend.openGraph('graph-1');
  assert.equal(backend.assetURL(opened.assets.get('assets/photo.png')), 'http://127.0.0.1:4567/a1b2/to%20k%2F%3F%23');
  const builtin = backend.demoAsset({ path: 'assets/video/tour.mp4', mime: 'video/mp4' });
  assert.deepEqual({ ...builtin }, { native: true, builtin: true, path: 'assets/video/tour.mp4', type: 'video/mp4' });
  assert.ok(Object.isFrozen(builtin));
  assert.equal(backend.assetURL(builtin), 'http://127.0.0.1:4567/builtin/assets/video/tour.mp4');
  for (const other of [null, undefined, { url: 'https://example.com/x.png' }, { native: true, token: 5 }]) {
    assert.equal(backend.assetURL(other), null);
  }
});

async function savedBackend(shell, graph = validGraph()) {
  const backend = createDesktopBackend(shell);
  return { backend, graph, opened: await backend.openGraph(graph.graph.id) };
}

test('a backup follows only its own job, cleans up and maps cancellation', async () => {
  const graph = validGraph();
  const answer = deferred();
  const shell = fakeShell({
    open_project: () => payload(graph, { session: 's-2', revision: 7 }),
    save_project: () => payload(graph, { session: 's-2', revision: 8 }),
    export_editable: () => answer.promise,
    cancel_export: () => null,
  });
  const { backend } = await savedBackend(shell, graph);
  await assert.rejects(backend.exportBackup({ graphId: 'other' }), { message: 'Save this graph once before backing it up.' });

  const progress = [];
  const done = backend.exportBackup({ graphId: 'graph-1', signal: new AbortController().signal, onProgress: (p) => progress.push(p) });
  await settle();
  const [, args] = shell.calls.at(-1);
  assert.equal(args.session, 's-2');
  assert.equal(args.revision, 7);
  assert.match(args.job, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  const step = { completed: 1, total: 3, file: 'assets/photo.png', finishing: false, committing: false };
  shell.emit('editable-backup-progress', { job: 'another-job', progress: { completed: 9 } });
  shell.emit('editable-backup-progress', { job: args.job, progress: step });
  answer.resolve('/home/ada/Harbour fire - Backup');
  assert.deepEqual(await done, { path: '/home/ada/Harbour fire - Backup' });
  assert.deepEqual(progress, [step]);
  assert.equal(shell.listening('editable-backup-progress'), 0);

  // A save answered while the backup sets up its listener: the backup names
  // that revision, which the library now holds.
  const listening = deferred();
  shell.listen = ((listen) => async (...args) => {
    await listening.promise;
    return listen(...args);
  })(shell.listen);
  const later = backend.exportBackup({ graphId: 'graph-1' });
  await backend.saveGraph(graph, new Map(graph.attachments.map((a) => [a.path, { native: true, token: `token-${a.id}`, path: a.path }])));
  listening.resolve();
  await settle();
  assert.deepEqual(commandsCalled(shell).slice(-2), ['save_project', 'export_editable']);
  assert.equal(shell.calls.at(-1)[1].revision, 8);
  await later;
});

test('backup outcomes: dismissed, cancelled, failed, aborted', async () => {
  const graph = validGraph();
  let outcome;
  const shell = fakeShell({
    open_project: () => payload(graph),
    export_editable: () => outcome(),
    cancel_export: () => { throw 'No export is running.'; },
  });
  const { backend } = await savedBackend(shell, graph);
  const cases = [
    [() => null, { name: 'AbortError', message: 'Export cancelled. No backup was created.' }],
    [() => { throw 'Export cancelled.'; }, { name: 'AbortError', message: 'Export cancelled.' }],
    [() => { throw 'Could not write the backup: No space left on device.'; }, { name: 'Error', message: 'Could not write the backup: No space left on device.' }],
  ];
  for (const [answer, expected] of cases) {
    outcome = answer;
    await assert.rejects(backend.exportBackup({ graphId: 'graph-1' }), expected);
    assert.equal(shell.listening('editable-backup-progress'), 0);
  }

  const aborted = new AbortController();
  aborted.abort();
  const before = shell.calls.length;
  await assert.rejects(backend.exportBackup({ graphId: 'graph-1', signal: aborted.signal }), { name: 'AbortError' });
  assert.deepEqual(commandsCalled(shell).slice(before), []);
  assert.equal(shell.listening('editable-backup-progress'), 0);
});

test('aborting a running backup cancels its job, also on each later event', async () => {
  const graph = validGraph();
  const answer = deferred();
  const shell = fakeShell({ open_project: () => payload(graph), export_editable: () => answer.promise, cancel_export: () => null });
  const { backend } = await savedBackend(shell, graph);
  const controller = new AbortController();
  const progress = [];
  const done = backend.exportBackup({ graphId: 'graph-1', signal: controller.signal, onProgress: (p) => progress.push(p) });
  await settle();
  const { job } = shell.calls.at(-1)[1];
  controller.abort();
  await settle();
  assert.deepEqual(shell.calls.at(-1), ['cancel_export', { job }]);
  shell.emit('editable-backup-progress', { job, progress: { completed: 2 } });
  await settle();
  assert.deepEqual(commandsCalled(shell).slice(-2), ['cancel_export', 'cancel_export']);
  assert.deepEqual(progress, []);
  answer.reject('Export cancelled.');
  await assert.rejects(done, { name: 'AbortError', message: 'Export cancelled.' });
  // the abort handler is gone once the export is over
  const calls = shell.calls.length;
  controller.signal.dispatchEvent(new Event('abort'));
  assert.equal(shell.calls.length, calls);
});

test('a presentation checks the graph and its transcripts before asking the back end', async () => {
  const graph = validGraph();
  let transcriptText = TRANSCRIPT;
  const shell = fakeShell({
    open_project: () => payload(graph, { session: 's-3', revision: 4, assets: graph.attachments.map((a) => entry(a.path, `tok-${a.id}`, 's-3')) }),
    read_transcript: () => transcriptText,
    export_presentation: () => true,
    cancel_export: () => null,
  });
  const { backend, opened } = await savedBackend(shell, graph);
  const assets = opened.assets;

  const invalid = validGraph();
  invalid.graph.title = ' ';
  await assert.rejects(backend.exportPresentation({ graph: invalid, assets }), { message: 'Graph needs an ID and title.' });
  const unportable = validGraph();
  unportable.attachments[0].path = 'assets/nul.png';
  await assert.rejects(backend.exportPresentation({ graph: unportable, assets }), { message: 'Attachment path is not portable: assets/nul.png' });
  const unsaved = validGraph();
  unsaved.graph.id = 'graph-2';
  await assert.rejects(backend.exportPresentation({ graph: unsaved, assets }), { message: 'Save the graph before exporting.' });
  transcriptText = '{"format":"other"}';
  await assert.rejects(backend.exportPresentation({ graph, assets }), {
    message: 'Choose an Aurelite audio transcript export (version 1, milliseconds).',
  });
  await assert.rejects(backend.exportPresentation({ graph, assets: new Map() }), { message: 'Transcript is not in the project library.' });
  assert.ok(!commandsCalled(shell).includes('export_presentation'));

  transcriptText = TRANSCRIPT;
  const progress = [];
  graph.graph.title = 'Harbour: fire?';
  assert.deepEqual(await backend.exportPresentation({ graph, assets, onProgress: (p) => progress.push(p) }), { name: 'Harbour- fire- - Presentation' });
  assert.deepEqual(shell.calls.at(-2), ['read_transcript', { session: 's-3', token: 'tok-t1' }]);
  const [name, args] = shell.calls.at(-1);
  assert.equal(name, 'export_presentation');
  assert.deepEqual({ ...args, job: typeof args.job }, { session: 's-3', revision: 4, name: 'Harbour- fire- - Presentation', job: 'string' });
  assert.equal(shell.listening('presentation-export-progress'), 0);
});

test('a presentation passes on every progress event and maps its outcomes', async () => {
  const graph = validGraph();
  const answer = deferred();
  let outcome = () => answer.promise;
  const shell = fakeShell({
    open_project: () => payload(graph, { assets: graph.attachments.map((a) => entry(a.path, a.id)) }),
    read_transcript: () => TRANSCRIPT,
    export_presentation: () => outcome(),
    cancel_export: () => null,
  });
  const { backend, opened } = await savedBackend(shell, graph);
  const controller = new AbortController();
  const progress = [];
  const done = backend.exportPresentation({ graph, assets: opened.assets, signal: controller.signal, onProgress: (p) => progress.push(p) });
  await settle();
  const { job } = shell.calls.at(-1)[1];
  shell.emit('presentation-export-progress', { completed: 1, total: 4, file: null, finishing: false, committing: false });
  controller.abort();
  shell.emit('presentation-export-progress', { completed: 2, total: 4, file: null, finishing: false, committing: false });
  await settle();
  assert.deepEqual(progress.map((p) => p.completed), [1, 2]);
  assert.deepEqual(shell.calls.filter(([n]) => n === 'cancel_export'), [['cancel_export', { job }], ['cancel_export', { job }]]);
  answer.resolve(true);
  assert.deepEqual(await done, { name: 'Harbour fire - Presentation' });

  outcome = () => false;
  await assert.rejects(backend.exportPresentation({ graph, assets: opened.assets }), { name: 'AbortError', message: 'Export cancelled.' });
  outcome = () => { throw 'Export cancelled.'; };
  await assert.rejects(backend.exportPresentation({ graph, assets: opened.assets }), { name: 'AbortError', message: 'Export cancelled.' });
  assert.equal(shell.listening('presentation-export-progress'), 0);
});

test('protectClose admits one close request at a time', async () => {
  const shell = fakeShell();
  const backend = createDesktopBackend(shell);
  const decisions = [];
  await backend.protectClose(() => {
    const decision = deferred();
    decisions.push(decision);
    return decision.promise;
  });
  shell.emit('native-close-requested', null);
  shell.emit('native-close-requested', null);
  assert.equal(decisions.length, 1);
  decisions[0].resolve(false);
  await settle();
  assert.equal(shell.destroyed, 0);
  shell.emit('native-close-requested', null);
  assert.equal(decisions.length, 2);
  decisions[1].resolve(true);
  await settle();
  assert.equal(shell.destroyed, 1);
});
