// Whether the attachment viewer, open over the graph in presentation mode,
// leaves the presentation footer and its own controls in reach: read in
// the page by WebDriver and by Playwright alike.
import assert from "node:assert/strict";

// Runs in the page, as does viewerRoom: whether the viewer is open on the
// file `name`, its picture loaded when it shows one.
export function viewerShowing(name) {
  const content = document.getElementById("preview-content");
  const image = content.querySelector(".viewer-image");
  return document.getElementById("preview-dialog").open && content.querySelector(".viewer-head h2")?.textContent === name
    && (image === null || (image.complete && image.naturalWidth > 0));
}

// Runs in the page, so it refers to nothing outside itself. Answers the
// viewer's bottom edge against the footer's top and the window's height,
// the names of the viewer's controls, and the names of the viewer's and
// the footer's controls that a click at their centre would not reach or
// that lie (partly) outside the viewer's box, scrolled off or cut.
export function viewerRoom() {
  const dialog = document.getElementById("preview-dialog");
  const viewer = dialog.getBoundingClientRect();
  const footer = document.getElementById("presentation-footer").getBoundingClientRect();
  const name = (control) => control.getAttribute("aria-label") || control.textContent.trim() || control.localName;
  const reached = (control) => {
    const box = control.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return hit !== null && control.contains(hit);
  };
  const inViewer = (control) => {
    const box = control.getBoundingClientRect();
    return box.top >= viewer.top && box.bottom <= viewer.bottom && box.left >= viewer.left && box.right <= viewer.right;
  };
  const controls = [...dialog.querySelectorAll("button, iframe, audio, video")];
  const footerControls = [...document.querySelectorAll("#presentation-footer button")].filter((button) => button.getClientRects().length > 0);
  return {
    open: dialog.open,
    viewerBottom: viewer.bottom,
    footerTop: footer.top,
    footerBottom: footer.bottom,
    windowHeight: innerHeight,
    controls: controls.map(name),
    unreached: [...controls.filter((control) => !reached(control) || !inViewer(control)), ...footerControls.filter((control) => !reached(control))].map(name),
  };
}

// The viewer ends at or above the footer, which stands whole in the
// window; it shows exactly `controls`, and a click at the centre of each,
// and of each footer control, reaches it.
export function assertViewerInRoom(room, controls, where) {
  assert.equal(room.open, true, `${where}: the viewer is open`);
  assert.ok(room.viewerBottom <= room.footerTop, `${where}: the viewer ends at ${room.viewerBottom}, under the footer's top at ${room.footerTop}`);
  assert.ok(room.footerBottom <= room.windowHeight, `${where}: the footer ends at ${room.footerBottom}, below the window's ${room.windowHeight}`);
  assert.deepEqual(room.controls, controls, where);
  assert.deepEqual(room.unreached, [], `${where}: controls out of reach`);
}
