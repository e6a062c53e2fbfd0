import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createAttachmentViewer } from '../../frontend/viewer/attachment-viewer.js';
import { fakeDocument } from './fake-dom.js';

// The viewer's box on the page, and points inside it, in its padding and
// outside it.
const BOX = { left: 100, top: 100, right: 500, bottom: 400 };
const INSIDE = [300, 250];
const PADDING = [100, 250];
const OUTSIDE = [40, 30];

// An open viewer as the page nests it: the layer holds the dialog, which
// holds the content with an entry's description. `dismissed` lists the
// cards focused on the way back to the graph.
function openViewer({ presentationMode }) {
  const doc = fakeDocument({ ids: ['viewer-layer', 'preview-content', 'description', 'host'], dialogIds: ['preview-dialog'] });
  const [layer, dialog, content, description] = ['viewer-layer', 'preview-dialog', 'preview-content', 'description'].map((id) => doc.getElementById(id));
  dialog.parent = layer;
  content.parent = dialog;
  description.parent = content;
  dialog.getBoundingClientRect = () => BOX;
  content.replaceChildren = () => {};
  const dismissed = [];
  createAttachmentViewer({
    state: { presentationMode, viewerFollowsPlan: false, viewerIndex: 2 },
    elements: { previewDialog: dialog, previewContent: content, viewerLayer: layer, host: doc.getElementById('host') },
    attachments: {},
    previews: { resetPager() {}, renderPreview() {}, focusCard: (index) => dismissed.push(index) },
    audio: { clearAudioPlayers() {} },
    toggleNavigationGraph() {},
    doc,
  });
  dialog.open = true;
  return { elements: { layer, dialog, description }, dismissed };
}

// An event as the page gets it: from its target up through each holder.
function deliver(type, target, [clientX, clientY]) {
  for (let at = target; at; at = at.parent) at.dispatch(type, { target, clientX, clientY });
}

const nearestHolder = (first, second) => {
  for (let at = first; at; at = at.parent) if (at.contains(second)) return at;
  return null;
};

// The pointer goes down at `press` and up at `release`; the click that
// follows goes to the nearest element holding both, at the release point.
function pressAndRelease(press, release) {
  deliver('pointerdown', press.on, press.at);
  deliver('click', nearestHolder(press.on, release.on), release.at);
}

test('the viewer is dismissed only by a press and a release both on what lies around it', () => {
  const cases = [
    // [shown, what the pointer does, press, release, dismissed]
    ['modal', 'a click on the backdrop', ['dialog', OUTSIDE], ['dialog', OUTSIDE], true],
    ['modal', 'a click in the padding', ['dialog', PADDING], ['dialog', PADDING], false],
    ['modal', 'a drag the dialog captured, let go outside it', ['dialog', PADDING], ['dialog', OUTSIDE], false],
    ['modal', 'a selection pressed in the description, let go on the backdrop', ['description', INSIDE], ['dialog', OUTSIDE], false],
    ['modal', 'pressed on the backdrop, let go inside the dialog', ['dialog', OUTSIDE], ['description', INSIDE], false],
    ['in the layer', 'a click on the layer', ['layer', OUTSIDE], ['layer', OUTSIDE], true],
    ['in the layer', 'a selection pressed in the description, let go on the layer', ['description', INSIDE], ['layer', OUTSIDE], false],
    ['in the layer', 'pressed on the layer, let go inside the dialog', ['layer', OUTSIDE], ['description', INSIDE], false],
    ['in the layer', 'a click inside the dialog', ['description', INSIDE], ['description', INSIDE], false],
  ];
  for (const [shown, name, [pressedOn, pressedAt], [releasedOn, releasedAt], expected] of cases) {
    const { elements, dismissed } = openViewer({ presentationMode: shown === 'in the layer' });
    pressAndRelease({ on: elements[pressedOn], at: pressedAt }, { on: elements[releasedOn], at: releasedAt });
    assert.deepEqual(dismissed, expected ? [2] : [], `${shown}: ${name}`);
    assert.equal(elements.dialog.open, !expected, `${shown}: ${name}, dialog open`);
  }
});
