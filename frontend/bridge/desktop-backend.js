import { assertValidGraph } from '../model/validate.js';
import { checkPortablePaths } from '../model/paths.js';
import { presentationName } from '../model/export-names.js';
import { parseTranscript } from '../transcript/parse.js';
import { abortError, EXPORT_CANCELLED, runExportJob } from './export-job.js';
import { buildReferences, builtinAssetRecord, isBuiltinRecord, isLibraryRecord, toAssetRecord } from './records.js';

// The page's one road to the native side, over the shell's bridge. It
// remembers, per graph id, the session and revision of the last answer, so
// that every save, pick and export names the revision the page holds.
export function createDesktopBackend(shell = globalThis.pelorinShell) {
  const projectSessions = new Map();

  async function invokeCommand(name, args) {
    try {
      return await shell.invoke(name, args);
    } catch (failure) {
      throw failure instanceof Error ? failure : new Error(String(failure));
    }
  }

  function rememberedSession(graphId) {
    return projectSessions.get(graphId) ?? null;
  }

  async function readText(record) {
    if (!isLibraryRecord(record)) throw new Error('Transcript is not in the project library.');
    return invokeCommand('read_transcript', { session: record.session, token: record.token });
  }

  function toRecords(entries) {
    return entries.map((entry) => toAssetRecord(entry, readText));
  }

  function acceptProjectPayload(payload) {
    if (payload === null || payload === undefined) return null;
    assertValidGraph(payload.graph);
    const assets = new Map(toRecords(payload.assets).map((record) => [record.path, record]));
    projectSessions.set(payload.graph.graph.id, { session: payload.session, revision: payload.revision, assets });
    return { graph: payload.graph, assets, recovery: payload.recovery || null };
  }

  function assetURL(record) {
    if (isBuiltinRecord(record)) return shell.assetUrl(`builtin/${record.path}`);
    if (isLibraryRecord(record)) return shell.assetUrl(`${record.session}/${encodeURIComponent(record.token)}`);
    return null;
  }

  async function saveGraph(graph, files) {
    const remembered = rememberedSession(graph.graph.id);
    const references = buildReferences(graph, files, remembered);
    const payload = await invokeCommand('save_project', {
      graph,
      references,
      session: remembered?.session ?? null,
      revision: remembered?.revision ?? null,
    });
    acceptProjectPayload(payload);
  }

  async function pickAttachments(graphId) {
    const remembered = rememberedSession(graphId);
    if (!remembered) throw new Error('Save this graph before attaching files.');
    return toRecords(await invokeCommand('pick_attachments', { session: remembered.session }));
  }

  async function exportBackup({ graphId, signal, onProgress }) {
    if (!rememberedSession(graphId)) throw new Error('Save this graph once before backing it up.');
    const job = crypto.randomUUID();
    const path = await runExportJob({
      shell, invokeCommand, job, signal,
      event: 'editable-backup-progress',
      onEvent(payload, cancel) {
        if (payload?.job !== job) return;
        if (signal?.aborted) cancel();
        else onProgress?.(payload.progress);
      },
      // The last saved revision as the command is sent: a save answered
      // while the listener was being set up is the one the library holds.
      run: () => {
        const { session, revision } = rememberedSession(graphId);
        return invokeCommand('export_editable', { session, revision, job });
      },
    });
    if (path === null) throw abortError('Export cancelled. No backup was created.');
    return { path };
  }

  async function checkTranscripts(graph, assets, signal) {
    const byId = new Map(graph.attachments.map((attachment) => [attachment.id, attachment]));
    const transcriptIds = new Set(graph.attachments.filter((a) => typeof a.transcriptId === 'string').map((a) => a.transcriptId));
    for (const id of transcriptIds) {
      signal?.throwIfAborted();
      parseTranscript(await readText(assets.get(byId.get(id).path)));
    }
  }

  async function exportPresentation({ graph, assets, signal, onProgress }) {
    assertValidGraph(graph);
    checkPortablePaths(graph);
    const remembered = rememberedSession(graph.graph.id);
    if (!remembered) throw new Error('Save the graph before exporting.');
    await checkTranscripts(graph, assets, signal);
    signal?.throwIfAborted();
    const name = presentationName(graph.graph.title);
    const job = crypto.randomUUID();
    const written = await runExportJob({
      shell, invokeCommand, job, signal,
      event: 'presentation-export-progress',
      onEvent(progress, cancel) {
        if (signal?.aborted) cancel();
        onProgress?.(progress);
      },
      run: () => invokeCommand('export_presentation', {
        session: remembered.session, revision: remembered.revision, name, job,
      }),
    });
    if (written === false) throw abortError(EXPORT_CANCELLED);
    return { name };
  }

  // One close request at a time: requests that arrive while the guard is
  // still deciding are dropped.
  function protectClose(guard) {
    let deciding = false;
    return shell.listen('native-close-requested', async () => {
      if (deciding) return;
      deciding = true;
      let mayClose;
      try {
        mayClose = await guard();
      } finally {
        deciding = false;
      }
      if (mayClose) await shell.destroyWindow();
    });
  }

  // report({name, reason}) for each download that failed or was refused;
  // a promise of the function that stops the reports.
  function onDownloadFailed(report) {
    return shell.listen('download-failed', (payload) => report(payload));
  }

  // report(count) whenever the number of downloads that run changes: a
  // download runs from the question where to save it until its copy is in
  // place or has failed. A promise of the function that stops the reports.
  function onDownloadsRunning(report) {
    return shell.listen('downloads-running', ({ count }) => report(count));
  }

  return {
    native: true,
    storageLabel: 'on this computer',
    canRestore: true,
    demoAsset: builtinAssetRecord,
    listGraphs: () => invokeCommand('list_projects'),
    async deleteGraph(id) {
      await invokeCommand('delete_project', { id });
      projectSessions.delete(id);
    },
    restoreGraph: async () => acceptProjectPayload(await invokeCommand('restore_project')),
    openGraph: async (id) => acceptProjectPayload(await invokeCommand('open_project', { id })),
    importGraph: async () => acceptProjectPayload(await invokeCommand('import_project')),
    saveGraph,
    // Whether the graph has a project in the library to copy files into.
    hasProject: (graphId) => projectSessions.has(graphId),
    readText,
    assetURL,
    pickAttachments,
    exportBackup,
    exportPresentation,
    protectClose,
    onDownloadFailed,
    onDownloadsRunning,
  };
}
