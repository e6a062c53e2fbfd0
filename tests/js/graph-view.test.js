import { test } from 'node:test';
import assert from 'node:assert/strict';
import { labelLines } from '../../frontend/graph-view/labels.js';
import {
  clampScale, clientToGraph, fitViewport, panViewport, viewportTransform, wheelZoomFactor, zoomAbout,
} from '../../frontend/graph-view/viewport.js';
import { arrowPath, edgeLabelPoint } from '../../frontend/graph-view/edge-geometry.js';
import { gestureOutcome, measureMove, startGesture } from '../../frontend/graph-view/gestures.js';
import { createGraphViewState } from '../../frontend/graph-view/state.js';
import { createLiveViewport, liveTransform, liveTransformText } from '../../frontend/graph-view/live-viewport.js';
import { drawFrame } from '../../frontend/graph-view/drawing.js';
import { dragNodeToPointer } from '../../frontend/graph-view/node-drag.js';

test('labelLines breaks long labels into at most three lines and cuts overlong ones', () => {
  const word34 = 'Abcdefghijklmnopqrstuvwxyzabcdefgh';
  const cases = [
    ['Ada', ['Ada']],
    ['', ['']],
    ['exactly twenty-one ch', ['exactly twenty-one ch']],
    ['Western District Court of Appeals Building', ['Western District', 'Court of Appeals', 'Building']],
    ['one two three four five six seven eight nine ten eleven twelve',
      ['one two three four', 'five six seven eight', 'nine ten eleven twelve']],
    [`${word34} ab cd`, [`${word34.slice(0, 24)}…`, 'ab cd']],
    // One word over 21 characters stays whole up to 26, and is cut beyond.
    ['Abcdefghijklmnopqrstuvwxyz', ['Abcdefghijklmnopqrstuvwxyz']],
    ['Abcdefghijklmnopqrstuvwxyz1', ['Abcdefghijklmnopqrstuvwx…']],
    // The third line takes the rest and may then be cut.
    ['aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll',
      ['aaaa bbbb cccc dddd', 'eeee ffff gggg hhhh', 'iiii jjjj kkkk llll']],
    ['aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb cccccccccccccccccccc dddd',
      ['aaaaaaaaaaaaaaaaaaaa', 'bbbbbbbbbbbbbbbbbbbb', 'cccccccccccccccccccc dddd']],
    ['aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb cccccccccccccccccccc dddddddd',
      ['aaaaaaaaaaaaaaaaaaaa', 'bbbbbbbbbbbbbbbbbbbb', 'cccccccccccccccccccc ddd…']],
    // Characters, not UTF-16 units: 21 emoji stay one line, and a cut never splits one.
    ['😀'.repeat(21), ['😀'.repeat(21)]],
    ['😀'.repeat(30), [`${'😀'.repeat(24)}…`]],
  ];
  for (const [label, lines] of cases) assert.deepEqual(labelLines(label), lines, label);
});

test('fitViewport centres every node within the scale limits', () => {
  assert.equal(fitViewport([{ x: 1, y: 1 }], 0, 600), null);
  assert.equal(fitViewport([], 800, 0), null);
  assert.deepEqual(fitViewport([], 800, 600), { x: 400, y: 300, k: 1 });

  // A single node: the box counts as at least 180 × 150, so the scale stops at 1.32.
  assert.deepEqual(fitViewport([{ x: 10, y: -20 }], 1000, 800), { x: 500 - 13.2, y: 400 + 26.4, k: 1.32 });

  // A wide graph: (1000 − 140) / 2000 = 0.43 beats (800 − 120) / 300.
  const wide = fitViewport([{ x: -1000, y: 0 }, { x: 1000, y: 300 }, { x: 0, y: 100 }], 1000, 800);
  assert.equal(wide.k, 0.43);
  assert.equal(wide.x, 500);
  assert.equal(wide.y, 400 - 0.43 * 150);

  // A huge graph never shrinks below 0.36.
  assert.equal(fitViewport([{ x: 0, y: 0 }, { x: 100000, y: 100000 }], 1000, 800).k, 0.36);
});

test('zoom keeps the point it zooms about in place and stays within 0.25 and 3.5', () => {
  const start = { x: 40, y: -30, k: 1.2 };
  const graphPointAt = (viewport, hx, hy) => clientToGraph(viewport, hx, hy, { left: 0, top: 0 });
  const before = graphPointAt(start, 300, 200);
  const zoomed = zoomAbout(start, 1.23, 300, 200);
  assert.ok(Math.abs(zoomed.k - 1.476) < 1e-12);
  const after = graphPointAt(zoomed, 300, 200);
  assert.ok(Math.abs(after.x - before.x) < 1e-9 && Math.abs(after.y - before.y) < 1e-9);

  let viewport = start;
  for (let turn = 0; turn < 60; turn += 1) viewport = zoomAbout(viewport, wheelZoomFactor(-100), 120, 80);
  assert.equal(viewport.k, 3.5);
  for (let turn = 0; turn < 60; turn += 1) viewport = zoomAbout(viewport, wheelZoomFactor(100), 120, 80);
  assert.equal(viewport.k, 0.25);
  // At the limit a further turn leaves the view where it is.
  assert.deepEqual(zoomAbout(viewport, 0.9, 120, 80), viewport);

  assert.deepEqual([wheelZoomFactor(-1), wheelZoomFactor(0), wheelZoomFactor(3)], [1.1, 0.9, 0.9]);
  assert.deepEqual([clampScale(0.1), clampScale(2), clampScale(9)], [0.25, 2, 3.5]);
});

test('viewport helpers: pan, transform text and client to graph units', () => {
  assert.deepEqual(panViewport({ x: 1, y: 2, k: 3 }, 10, -5), { x: 11, y: -3, k: 3 });
  assert.equal(viewportTransform({ x: 12.5, y: -3, k: 0.75 }), 'translate(12.5 -3) scale(0.75)');
  assert.deepEqual(clientToGraph({ x: 100, y: 50, k: 2 }, 310, 260, { left: 10, top: 10 }), { x: 100, y: 100 });
});

test('the arrow stops short of the target glyph and the label sits above the midpoint', () => {
  // Target size 15: the tip is 17 + 6 units before the centre.
  assert.equal(arrowPath({ x: 0, y: 0 }, { x: 100, y: 0 }, 15), 'M 77 0 L 67 4 L 67 -4 Z');
  assert.equal(arrowPath({ x: 0, y: 0 }, { x: 0, y: 100 }, 30), 'M 0 60 L -4 50 L 4 50 Z');
  // Both ends on one point: no division by zero.
  assert.doesNotMatch(arrowPath({ x: 5, y: 5 }, { x: 5, y: 5 }, 15), /NaN|Infinity/);
  assert.deepEqual(edgeLabelPoint({ x: 0, y: 0 }, { x: 100, y: 40 }), { x: 50, y: 12 });
});

test('pointer gestures: a press selects unless it moved more than 2 pixels in one step', () => {
  const node = { id: 'n1' };
  const gesture = (kind, moves, dragAllowed = true) => {
    const pointer = startGesture(kind, 100, 100, node);
    for (const [x, y] of moves) {
      measureMove(pointer, x, y);
      pointer.x = x;
      pointer.y = y;
    }
    return gestureOutcome(pointer, dragAllowed);
  };
  const cases = [
    ['node', [], true, 'select-node'],
    ['node', [[101, 101]], true, 'select-node'],
    // Many small steps add up to far more than 2 pixels, yet no one step does.
    ['node', [[102, 100], [104, 100], [106, 100], [108, 100]], true, 'select-node'],
    ['node', [[102, 101]], true, 'keep-drag'],
    ['node', [[140, 100], [140, 100]], true, 'keep-drag'],
    // Presentation mode, a running timeline or canEdit false: even a moved press selects.
    ['node', [[140, 100]], false, 'select-node'],
    ['pan', [], true, 'clear-selection'],
    ['pan', [[101, 100]], true, 'clear-selection'],
    ['pan', [[130, 90]], true, 'nothing'],
    ['pan', [[130, 90]], false, 'nothing'],
  ];
  for (const [kind, moves, allowed, outcome] of cases) {
    assert.equal(gesture(kind, moves, allowed), outcome, `${kind} ${JSON.stringify(moves)} ${allowed}`);
  }
  const pointer = startGesture('pan', 10, 10);
  assert.deepEqual(pointer, { kind: 'pan', x: 10, y: 10, moved: false });
  assert.deepEqual(measureMove(pointer, 7, 15), { dx: -3, dy: 5 });
  assert.equal(pointer.moved, true);
  assert.deepEqual(startGesture('node', 1, 2, node), { kind: 'node', node, x: 1, y: 2, moved: false });
});

test('writing the graph or the selection cancels a running view motion', () => {
  let cancelled = 0;
  const state = createGraphViewState({ nodes: [] }, () => {
    cancelled += 1;
  });
  assert.equal(state.selection, null);
  assert.equal(state.viewMode, '2d');
  assert.deepEqual(state.viewport, { x: 0, y: 0, k: 1 });
  state.typeFilter = 'person';
  assert.equal(cancelled, 0);
  state.selection = { kind: 'node', id: 'n1' };
  const next = { nodes: [{ id: 'n2' }] };
  state.graph = next;
  assert.equal(cancelled, 2);
  assert.equal(state.graph, next);
  assert.deepEqual(state.selection, { kind: 'node', id: 'n1' });
});

// A stand-in for the drawing and its viewport group: what the live viewport
// writes, and the drawing's client box moved by its CSS translation.
function fakeDrawing(left, top) {
  const svg = {
    style: { transform: '' },
    getBoundingClientRect() {
      const moved = svg.style.transform.match(/translate\(([-\d.e]+)px, ([-\d.e]+)px\)/);
      return { left: left + (moved ? Number(moved[1]) : 0), top: top + (moved ? Number(moved[2]) : 0) };
    },
  };
  const group = { attributes: {}, setAttribute(name, value) { this.attributes[name] = value; } };
  return { svg, group };
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

test('the live transform shows every graph point where the new viewport puts it', () => {
  const cases = [
    [{ x: 0, y: 0, k: 1 }, { x: 40, y: -25, k: 1 }],
    [{ x: 300, y: 200, k: 0.8 }, zoomAbout({ x: 300, y: 200, k: 0.8 }, 1.1, 512, 384)],
    [{ x: -120, y: 75, k: 3.5 }, { x: 10, y: 20, k: 0.25 }],
  ];
  for (const [written, viewport] of cases) {
    const live = liveTransform(written, viewport);
    for (const point of [{ x: 0, y: 0 }, { x: 137, y: -58 }]) {
      const drawn = { x: point.x * written.k + written.x, y: point.y * written.k + written.y };
      const shown = { x: drawn.x * live.k + live.x, y: drawn.y * live.k + live.y };
      assert.ok(Math.abs(shown.x - (point.x * viewport.k + viewport.x)) < 1e-9, JSON.stringify({ written, viewport }));
      assert.ok(Math.abs(shown.y - (point.y * viewport.k + viewport.y)) < 1e-9, JSON.stringify({ written, viewport }));
    }
  }
  assert.equal(liveTransformText({ x: 4, y: -2.5, k: 1.1 }), 'translate(4px, -2.5px) scale(1.1)');
});

test('a moving viewport is shown as a picture and written once the motion pauses', async () => {
  const { svg, group } = fakeDrawing(100, 50);
  const live = createLiveViewport(svg, group, 10);
  const start = { x: 10, y: 20, k: 1 };
  live.write(start);
  assert.equal(group.attributes.transform, viewportTransform(start));

  const panned = { x: 16, y: 20, k: 1 };
  const zoomed = zoomAbout(panned, 1.1, 200, 150);
  live.move(panned);
  live.move(zoomed);
  assert.equal(group.attributes.transform, viewportTransform(start), 'not yet written');
  assert.equal(svg.style.transform, liveTransformText(liveTransform(start, zoomed)));
  // The laid-out box stays where the drawing lies, whatever the picture's move.
  assert.deepEqual(live.layoutBox(), { left: 100, top: 50 });

  await pause(40);
  assert.equal(group.attributes.transform, viewportTransform(zoomed));
  assert.equal(svg.style.transform, '');

  // flush writes a waiting viewport at once; a later write cancels the pause.
  const again = panViewport(zoomed, -30, 12);
  live.move(again);
  live.flush();
  assert.equal(group.attributes.transform, viewportTransform(again));
  assert.equal(svg.style.transform, '');
  live.move(panViewport(again, 5, 5));
  live.write(start);
  await pause(40);
  assert.equal(group.attributes.transform, viewportTransform(start), 'the write stands');
});

test('a dragged node stays under the pointer while a wheel zoom is shown as a picture, not yet written', () => {
  const { svg, group } = fakeDrawing(100, 50);
  const live = createLiveViewport(svg, group, 60000);
  const written = { x: 10, y: 20, k: 1 };
  live.write(written);
  const dragged = { id: 'a', x: 0, y: 0 };
  const other = { id: 'b', x: 40, y: 40 };
  let draws = 0;
  const state = { viewport: written, simNodes: [dragged, other], simulation: null, draw2DPositions: () => { draws += 1; } };
  const view = { state, layoutBox: live.layoutBox };
  const pointer = startGesture('node', 0, 0, dragged);
  for (const viewport of [written, zoomAbout(written, 1.1, 260, 170), zoomAbout(written, 1 / 1.1, 30, 400)]) {
    state.viewport = viewport;
    live.move(viewport);
    const event = { clientX: 317, clientY: 241 };
    dragNodeToPointer(view, pointer, event);
    // Where the screen shows the node: the written drawing, moved as the picture.
    const shift = liveTransform(written, viewport);
    const drawn = { x: dragged.x * written.k + written.x, y: dragged.y * written.k + written.y };
    const shown = { x: 100 + drawn.x * shift.k + shift.x, y: 50 + drawn.y * shift.k + shift.y };
    assert.ok(Math.abs(shown.x - event.clientX) < 1e-9 && Math.abs(shown.y - event.clientY) < 1e-9, JSON.stringify({ viewport, shown }));
    assert.deepEqual([dragged.fx, dragged.fy], [dragged.x, dragged.y]);
  }
  assert.deepEqual([other.fx, other.fy, draws], [40, 40, 3], 'the other nodes are pinned where they stand');
  live.flush();
});

test('a frame writes only the items that moved since they were drawn', () => {
  const element = () => ({ writes: 0, setAttribute() { this.writes += 1; } });
  const nodes = [{ id: 'a', x: 0, y: 0 }, { id: 'b', x: 100, y: 0 }, { id: 'c', x: 0, y: 100 }];
  const nodeItems = nodes.map((node) => ({ group: element(), node }));
  const edgeItem = (source, target) => ({
    source, target, targetSize: 15, directed: true, line: element(), hit: element(), arrow: element(), label: element(),
  });
  const ab = edgeItem(nodes[0], nodes[1]);
  const bc = edgeItem(nodes[1], nodes[2]);
  const dangling = edgeItem(nodes[0], undefined);
  const positions = new Map();
  const writes = (item) => (item.group ? item.group.writes : item.line.writes);

  drawFrame(nodeItems, [ab, bc, dangling], positions);
  assert.deepEqual([...nodeItems, ab, bc, dangling].map(writes), [1, 1, 1, 4, 4, 0]);

  nodes[2].x = 30;
  drawFrame(nodeItems, [ab, bc, dangling], positions);
  assert.deepEqual([...nodeItems, ab, bc, dangling].map(writes), [1, 1, 2, 4, 8, 0]);
  assert.deepEqual(positions.get('c'), { x: 30, y: 100 });
  assert.deepEqual([...positions.keys()], ['a', 'b', 'c']);
});
