import { closeOnBackdrop } from '../dom/backdrop-close.js';
import { previewFailedLine, replaceFailedMedia } from './failed-media.js';
import { bindMediaGuard } from './media-guard.js';
import { bindPdfFullscreen } from './pdf-fullscreen.js';
import { viewerContentHtml } from './viewer-markup.js';

// The attachment viewer: a dialog over the graph that shows one preview
// entry at a time. In the editor it is modal; in presentation mode it opens
// without a backdrop inside the viewer layer, plays its media by itself and
// may follow the presentation plan, when only the plan's controls lead on.
const FULLSCREEN_CONTENT = '.viewer-pdf-shell, .viewer-video';

// previews: {previewEntries, previewTitle, renderPreview, resetPager,
// focusCard}; audio: the audio players; toggleNavigationGraph(): the
// plan's way back to the graph. When `attachments` offers isPdf(url), a
// PDF's frame loads only once its file is found to be one.
export function createAttachmentViewer({ state, elements, attachments, previews, audio, toggleNavigationGraph, doc = document }) {
  const dialog = elements.previewDialog;
  const content = elements.previewContent;
  const layer = elements.viewerLayer;
  const listeners = new AbortController();
  let releasePdf = () => {};
  let releaseGuard = () => {};

  const isOpen = () => dialog.open === true;
  const fullscreenInViewer = () => Boolean(doc.fullscreenElement?.matches?.(FULLSCREEN_CONTENT) && content.contains(doc.fullscreenElement));

  function runCleanups() {
    const pdf = releasePdf;
    const guard = releaseGuard;
    releasePdf = () => {};
    releaseGuard = () => {};
    pdf();
    guard();
  }

  function stopGuard() {
    const guard = releaseGuard;
    releaseGuard = () => {};
    guard();
  }

  function focusOpened() {
    if (state.viewerFollowsPlan) {
      const control = elements.navigationControls?.querySelector('button:not([disabled])')
        ?? content.querySelector('[data-action="viewer-return-graph"]');
      control?.focus();
    } else {
      content.querySelector('[data-action="close-viewer"]')?.focus();
    }
  }

  function showDialog() {
    if (state.presentationMode) {
      elements.host.inert = true;
      if (!isOpen()) dialog.show();
    } else if (!isOpen()) {
      dialog.showModal();
    }
    focusOpened();
  }

  // The frame of the PDF shown now gets its file, or, for a file that is
  // no PDF or cannot be read, the viewer's line in place of frame and
  // toolbar. A viewer moved on meanwhile has dropped the frame.
  async function loadCheckedPdf(url) {
    const frame = content.querySelector('.viewer-pdf');
    const isPdf = await attachments.isPdf(url).catch(() => false);
    if (!frame?.isConnected) return;
    if (isPdf) frame.src = url;
    else frame.closest('.viewer-pdf-shell').replaceWith(previewFailedLine(doc, 'viewer-file'));
  }

  function openPreviewViewer(index, followPlan = false) {
    const entries = previews.previewEntries();
    const entry = entries[index];
    if (!entry) return;
    previews.resetPager();
    runCleanups();
    audio.clearAudioPlayers(content);
    state.viewerIndex = index;
    state.viewerFollowsPlan = followPlan === true && state.presentationMode && state.navigationActive;
    const url = attachments.url(entry);
    const checkPdf = entry.kind === 'pdf' && Boolean(url) && typeof attachments.isPdf === 'function';
    content.innerHTML = viewerContentHtml({
      entry,
      index,
      count: entries.length,
      title: previews.previewTitle(),
      url,
      followPlan: state.viewerFollowsPlan,
      audioHtml: audio.audioMarkup,
      pdfFrameEmpty: checkPdf,
    });
    if (checkPdf) loadCheckedPdf(url);
    showDialog();
    releasePdf = bindPdfFullscreen(content);
    audio.hydrateAudioPlayers(content);
    if (state.presentationMode) releaseGuard = bindMediaGuard(content);
  }

  // What every way of closing shares: the dialog's own close event too.
  function clearViewer() {
    state.viewerFollowsPlan = false;
    runCleanups();
    audio.clearAudioPlayers(content);
    if (isOpen()) dialog.close();
    elements.host.inert = false;
    content.replaceChildren();
  }

  function closePreviewViewer() {
    previews.resetPager();
    clearViewer();
  }

  function dismissPreviewViewer() {
    if (state.viewerFollowsPlan) return;
    closePreviewViewer();
    state.previewPage = state.viewerIndex;
    previews.renderPreview();
    previews.focusCard(state.viewerIndex);
  }

  function stepTo(index) {
    if (previews.previewEntries()[index]) openPreviewViewer(index);
  }

  // The viewer's keys, served before the view's own Escape; true when the
  // key was the viewer's.
  function handleKey(event) {
    if (!isOpen() || state.viewerFollowsPlan || fullscreenInViewer()) return false;
    if (event.key === 'Escape') {
      event.preventDefault();
      dismissPreviewViewer();
      return true;
    }
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return false;
    if (event.target?.closest?.('video, audio, iframe')) return false;
    event.preventDefault();
    stepTo(state.viewerIndex + (event.key === 'ArrowLeft' ? -1 : 1));
    return true;
  }

  const options = { signal: listeners.signal };
  closeOnBackdrop(dialog, dismissPreviewViewer, options);
  // Shown without a backdrop, the viewer is dismissed from the dimmed layer
  // around it by the same rule.
  if (layer) closeOnBackdrop(dialog, dismissPreviewViewer, { ...options, backdrop: layer });
  dialog.addEventListener('cancel', (event) => {
    if (state.viewerFollowsPlan || fullscreenInViewer()) event.preventDefault();
  }, options);
  // The close event comes a moment after close(); a viewer opened again
  // meanwhile is left alone.
  dialog.addEventListener('close', () => {
    if (!isOpen()) clearViewer();
  }, options);
  replaceFailedMedia(content, { doc, className: 'viewer-file', signal: listeners.signal, onFailed: stopGuard });

  return {
    operations: { openPreviewViewer, closePreviewViewer, dismissPreviewViewer },
    actions: {
      'view-preview': (element) => openPreviewViewer(Number(element?.dataset?.index ?? 0)),
      'close-viewer': () => dismissPreviewViewer(),
      'viewer-return-graph': () => {
        if (state.viewerFollowsPlan) toggleNavigationGraph();
      },
      'viewer-step': (element) => {
        if (!state.viewerFollowsPlan) openPreviewViewer(state.viewerIndex + Number(element?.dataset?.step ?? 0));
      },
    },
    handleKey,
    isOpen,
    destroy() {
      listeners.abort();
      closePreviewViewer();
    },
  };
}
