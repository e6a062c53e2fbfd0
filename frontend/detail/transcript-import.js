import { attachmentPath } from '../model/attachment-path.js';
import { newId } from '../model/ids.js';
import { isNonBlankString } from '../model/values.js';
import { parseTranscript } from '../transcript/parse.js';
import { findItem } from './items.js';
import { pruneAttachments } from './pruning.js';

export const TRANSCRIPT_FAILURE_MS = 8000;
export const TRANSCRIPT_ATTACHED = 'Audio and transcript attached. Expand Transcript to follow playback.';

const isJsonName = (name) => /\.json$/i.test(String(name ?? ''));

// Whether two file names are the same name: a name copied from another
// system may write "à" as "a" and a combining accent, which reads the same.
export const sameFileName = (a, b) => String(a).normalize('NFC') === String(b).normalize('NFC');

function fail(message) {
  throw new Error(message);
}

// Exactly one transcript among the picked files, with the audio file for an
// audio-plus-transcript import.
function splitPicked(files, transcriptOnly) {
  const transcripts = files.filter((file) => isJsonName(file.name));
  if (transcriptOnly && (transcripts.length !== 1 || files.length !== 1)) fail('Select one transcript.json file.');
  if (!transcriptOnly && (transcripts.length !== 1 || files.length !== 2)) {
    fail('Select both the audio file and transcript.json from the same export folder.');
  }
  return { transcriptFile: transcripts[0], audioFile: files.find((file) => file !== transcripts[0]) ?? null };
}

function checkAudioSize(audio, record) {
  if (!record) fail('The audio file is missing. Reattach the audio and transcript together.');
  if (typeof audio.bytes === 'number' && Number.isFinite(audio.bytes) && record.size !== audio.bytes) {
    fail('The audio file size does not match this transcript export. Select the matching audio and transcript.');
  }
}

function newAttachment(file, { name = file.name, mime }) {
  const id = newId('asset');
  return { id, path: attachmentPath(id, file.name), name, mime, source: '' };
}

function audioMime(audio, file) {
  if (typeof audio.mimeType === 'string' && audio.mimeType.startsWith('audio/')) return audio.mimeType;
  return file.mime || file.type || 'audio/wav';
}

function audioName(data, file) {
  return [data.displayName, data.filename].find(isNonBlankString) ?? file.name;
}

// The target of the pick, if it still stands: the open graph, outside
// presentation mode, with its item.
function liveTarget(editor, target) {
  const { view } = editor;
  if (!target || view.state.presentationMode || target.graph !== view.state.graph) return null;
  return findItem(target.graph, target.kind, target.id);
}

// Checks the picked files against the transcript and answers what to add;
// nothing of the document changes here. null: the target went away while
// the transcript was read.
async function plannedImport(editor, target, files) {
  const transcriptOnly = Boolean(target.attachmentId);
  const { transcriptFile, audioFile } = splitPicked(files, transcriptOnly);
  const { data } = parseTranscript(await transcriptFile.text());
  const item = liveTarget(editor, target);
  if (!item) return null;
  const graph = target.graph;
  let audioAttachment = null;
  if (transcriptOnly) {
    audioAttachment = graph.attachments.find((attachment) => attachment.id === target.attachmentId);
    if (!audioAttachment || !item.attachmentIds.includes(audioAttachment.id)) fail('The audio attachment was removed.');
  } else if (!sameFileName(audioFile.name, data.audio.file)) {
    fail(`This transcript belongs with ${data.audio.file}. Select that audio file.`);
  }
  checkAudioSize(data.audio, transcriptOnly ? editor.state.assetFiles.get(audioAttachment.path) : audioFile);
  const transcript = newAttachment(transcriptFile, { mime: 'application/json' });
  const audio = transcriptOnly ? null : newAttachment(audioFile, { name: audioName(data, audioFile), mime: audioMime(data.audio, audioFile) });
  return { item, graph, transcript, audio, audioAttachment: audio ?? audioAttachment, transcriptFile, audioFile };
}

function applyImport(editor, plan) {
  const { state } = editor;
  const { item, graph, transcript, audio, audioAttachment } = plan;
  if (audio) {
    state.assetFiles.set(audio.path, plan.audioFile);
    graph.attachments.push(audio);
    item.attachmentIds.push(audio.id);
  }
  state.assetFiles.set(transcript.path, plan.transcriptFile);
  graph.attachments.push(transcript);
  audioAttachment.transcriptId = transcript.id;
  // A replaced transcript goes here.
  if (pruneAttachments(graph, state.assetFiles)) editor.view.state.navigationIndex = -1;
}

// An audio file with its word-timed transcript for the item of the pick
// ("add-audio-transcript"), or a transcript for one of its audio
// attachments ("add-transcript", whose id the target carries). Every check
// passes before anything changes.
export async function importAudioTranscript(editor, files) {
  const { state } = editor;
  const target = state.transcriptTarget;
  state.transcriptTarget = null;
  if (!files?.length || !liveTarget(editor, target)) return;
  try {
    const plan = await plannedImport(editor, target, files);
    if (!plan) return;
    applyImport(editor, plan);
    editor.markChanged();
    editor.renderAll(false);
    editor.notify(TRANSCRIPT_ATTACHED);
  } catch (error) {
    editor.notify(`Could not attach transcript: ${error?.message ?? String(error)}`, true, TRANSCRIPT_FAILURE_MS);
  }
}
