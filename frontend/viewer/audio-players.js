import { mountTranscriptPlayer } from '../transcript/player.js';
import { transcriptOf } from '../previews/entries.js';
import { audioPlayerHtml } from './audio-markup.js';

// The audio blocks of the viewer and of the detail panel: their markup,
// their transcript players and their clean-up. attachments: the page's
// AttachmentAccess; graph(): the document shown.
export function createAudioPlayers({ attachments, graph }) {
  // Each hydrated block's disposer, registered before its transcript loads
  // so that a block cleared meanwhile is never mounted.
  const disposers = new WeakMap();

  function audioMarkup(attachment, url) {
    return audioPlayerHtml(attachment, url, { hasTranscript: transcriptOf(graph(), attachment) !== null });
  }

  function attachmentOf(block) {
    const id = block.dataset.audioAttachment;
    return graph().attachments.find((attachment) => attachment.id === id);
  }

  function showFailure(block, error) {
    const content = block.querySelector('.transcript-content');
    if (!content) return;
    const line = block.ownerDocument.createElement('p');
    line.className = 'transcript-error is-missing';
    line.textContent = `Could not load transcript: ${error?.message ?? String(error)}`;
    content.replaceChildren(line);
  }

  function hydrateBlock(block, transcript) {
    const record = { disposed: false, dispose: null };
    disposers.set(block, () => {
      record.disposed = true;
      record.dispose?.();
    });
    Promise.resolve()
      .then(() => attachments.transcript(transcript))
      .then((parsed) => {
        if (!record.disposed && block.isConnected) record.dispose = mountTranscriptPlayer(block, parsed);
      })
      .catch((error) => {
        if (!record.disposed) showFailure(block, error);
      });
  }

  function hydrateAudioPlayers(element) {
    for (const block of element.querySelectorAll('.audio-player')) {
      const transcript = transcriptOf(graph(), attachmentOf(block));
      if (transcript) hydrateBlock(block, transcript);
    }
  }

  function clearAudioPlayers(element) {
    for (const block of element.querySelectorAll('.audio-player')) {
      disposers.get(block)?.();
      disposers.delete(block);
    }
    for (const media of element.querySelectorAll('audio, video')) {
      if (!media.paused) media.pause();
    }
  }

  return { audioMarkup, hydrateAudioPlayers, clearAudioPlayers };
}
