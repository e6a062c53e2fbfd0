import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cameraPath } from '../../frontend/navigation/camera-path.js';
import { createMotionRunner, easeOut, motionReduced } from '../../frontend/navigation/motion-runner.js';
import { navigationButtonStates, navigationControlsHtml } from '../../frontend/navigation/navigation-controls.js';
import { navigationCount, navigationLabel, navigationStatus } from '../../frontend/navigation/navigation-texts.js';
import { presentationCheckMessage } from '../../frontend/navigation/presentation-check.js';
import { contextView, focusView, usableArea } from '../../frontend/navigation/view-targets.js';
import { fitViewport } from '../../frontend/graph-view/viewport.js';
import { timelineFitCamera } from '../../frontend/three-d/camera-moves.js';
import { mix, planViewTransition, smooth, spanView2D, spanView3D } from '../../frontend/navigation/view-transition.js';
import { isUsableStep, visitTarget } from '../../frontend/navigation/visit-target.js';
import { validGraph } from './graph-fixture.js';

const close = (actual, expected, what, tolerance = 1e-9) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not ${expected}`);

function assertPointClose(actual, expected, what, tolerance = 1e-9) {
  for (const axis of Object.keys(expected)) close(actual[axis], expected[axis], `${what}.${axis}`, tolerance);
}

const at = (x, y, span, z = 0) => ({ center: { x, y, z }, span });

test('planViewTransition: same view, near, far and passing over steps', () => {
  const from = at(0, 0, 100);
  const cases = [
    ['the same view', at(0.05, 0, 100.05), 1, false, 0, null],
    ['the same view, passing over steps', at(0, 0, 100), 1, true, 1100, 112],
    ['near', at(30, 20, 120), 1, false, 650, null],
    ['far along x (the width counts by the aspect)', at(100, 0, 100), 2, false, 1100, 100],
    ['far along x in a narrow host', at(100, 0, 100), 0.5, false, 1100, 300],
    ['far along y', at(0, 200, 100), 1, false, 1100, 300],
    ['near but passing over steps', at(30, 0, 100), 1, true, 1100, 112],
    // The far test takes the smaller span: 60 > 0.65 × 80.
    ['far against the smaller span', at(60, 0, 80), 1, false, 1100, 100],
  ];
  for (const [name, to, aspect, viaContext, duration, contextSpan] of cases) {
    const plan = planViewTransition(from, to, aspect, viaContext);
    assert.equal(plan.duration, duration, name);
    if (contextSpan === null) assert.equal(plan.context, null, name);
    else close(plan.context.span, contextSpan, `${name}: context span`);
  }
  // An aspect below 0.1 counts as 0.1: 1.5 × 100 / 0.1.
  close(planViewTransition(from, at(100, 0, 100), 0.01).context.span, 1500, 'aspect floor');
});

test('planViewTransition: at(t) through the context, its hold and the way in; spans mix geometrically', () => {
  const from = at(0, 0, 100);
  const to = at(400, 0, 100);
  const plan = planViewTransition(from, to, 1);
  const context = plan.context;
  assert.deepEqual(context.center, { x: 200, y: 0, z: 0 });
  assert.equal(context.span, 600);
  assert.equal(plan.at(0), from);
  assert.equal(plan.at(-1), from);
  assert.equal(plan.at(1), to);
  assert.equal(plan.at(1.5), to);
  for (const t of [0.4, 0.45, 0.5199]) assert.equal(plan.at(t), context, `hold at ${t}`);
  // Half-way out: smooth(0.5) = 0.5, the centre half-way and the span the geometric mean.
  const out = plan.at(0.2);
  close(out.center.x, 100, 'half-way out');
  close(out.span, Math.sqrt(100 * 600), 'geometric mean out');
  const back = plan.at(0.52 + 0.24);
  close(back.center.x, 300, 'half-way in');
  close(back.span, Math.sqrt(600 * 100), 'geometric mean in');
  close(plan.at(0.52).center.x, 200, 'the way in starts at the context');

  const near = planViewTransition(from, at(20, 10, 400), 1);
  const middle = near.at(0.5);
  assertPointClose(middle.center, { x: 10, y: 5, z: 0 }, 'near middle');
  close(middle.span, 200, 'near geometric span');
  close(near.at(0.25).center.x, 20 * smooth(0.25), 'smoothed');
  close(mix(at(0, 0, 10), at(10, 0, 1000), 0.5).span, 100, 'mix');
  assert.deepEqual([smooth(0), smooth(0.5), smooth(1)], [0, 0.5, 1]);
});

test('span views of 2D and 3D views', () => {
  const host = { width: 1000, height: 600 };
  assert.deepEqual(spanView2D({ viewport: { x: 100, y: 50, k: 2 }, width: 800, height: 400 }, host), at(150, 75, 300));
  // A view without a recorded size counts as taken in the host.
  assert.deepEqual(spanView2D({ viewport: { x: 0, y: 0, k: 1 } }, host), at(500, 300, 600));
  const view = { camera: { x: 0, y: 0, z: 100 }, target: { x: 0, y: 0, z: 0 } };
  close(spanView3D(view, 90).span, 200, '90 degrees');
  close(spanView3D(view).span, 200 * Math.tan((25 * Math.PI) / 180), 'unset field of view is 50 degrees');
});

test('contextView frames every placed node of the current mode', () => {
  const host = { width: 1000, height: 700 };
  const current = { mode: '2d', viewport: { x: 0, y: 0, k: 1 }, width: 1000, height: 700 };
  const points = [{ x: -400, y: -200 }, { x: 600, y: 300 }, { x: NaN, y: 0 }];
  // k = min(1.32, 900 / (1000 + 180), 600 / (500 + 140)) = 900/1180; centre (100, 50).
  const k = 900 / 1180;
  assert.deepEqual(contextView(current, { points, host }).viewport, { x: 500 - 100 * k, y: 350 - 50 * k, k });
  assert.equal(contextView(current, { points: [{ x: 0, y: 0 }], host }).viewport.k, 1.32);
  assert.equal(contextView(current, { points: [], host }), current);
  assert.equal(contextView(current, { points, host: { width: 0, height: 700 } }), current);

  const current3D = {
    mode: '3d', viewport: { x: 0, y: 0, k: 1 }, width: 1000, height: 500,
    camera: { x: 0, y: 0, z: 50 }, target: { x: 0, y: 0, z: 0 }, up: { x: 0, y: 1, z: 0 },
  };
  const points3D = [{ x: -10, y: 0, z: 0 }, { x: 10, y: 0, z: 0 }, { x: 5, y: 5, z: NaN }];
  const view = contextView(current3D, { points: points3D, host: { width: 1000, height: 500 }, fov: 90 });
  // r = max(50, 10) + 60 = 110; v = 45°, h = atan(2) > v; d = 110 / sin 45° × 1.12.
  assert.deepEqual(view.target, { x: 0, y: 0, z: 0 });
  close(view.camera.z, (110 / Math.sin(Math.PI / 4)) * 1.12, 'camera distance');
  assert.equal(view.up, current3D.up);
});

// More nodes than the engine takes as arguments of one call: the extremes
// of a box with many nodes inside it, which must frame as the extremes alone.
test('the overview, the 3D framing and the fit take a graph larger than the argument limit', () => {
  const corners = [-1, 1].flatMap((x) => [-1, 1].flatMap((y) => [-1, 1].map((z) => ({ x: 400 + 900 * x, y: -70 + 300 * y, z: 25 + 80 * z }))));
  const inside = Array.from({ length: 300000 }, (_, index) => ({ x: 400 + (index % 1000) - 500, y: -70 + (index % 500) - 250, z: 25 }));
  const many = [...inside.slice(0, 150000), ...corners, ...inside.slice(150000)];
  const host = { width: 1200, height: 800 };
  const current2D = { mode: '2d', viewport: { x: 0, y: 0, k: 1 }, width: 1200, height: 800 };
  const current3D = { ...current2D, mode: '3d', camera: { x: 0, y: 0, z: 500 }, target: { x: 0, y: 0, z: 0 }, up: { x: 0, y: 1, z: 0 } };
  const camera = { position: current3D.camera, target: current3D.target, fov: 50 };
  const framings = [
    ['2D overview', (points) => contextView(current2D, { points, host })],
    ['3D overview', (points) => contextView(current3D, { points, host, fov: 50 })],
    ['3D timeline fit', (points) => timelineFitCamera(points, camera, host.width, host.height)],
    ['2D fit', (points) => fitViewport(points, host.width, host.height)],
  ];
  for (const [name, frame] of framings) assert.deepEqual(frame(many), frame(corners), name);
});

const SIDE_BY_SIDE = {
  sideBySide: true, header: { x: 20, y: 20, width: 320, height: 100 },
  cards: [{ x: 700, y: 320, width: 180, height: 260 }], previous: { x: 580, y: 320, width: 108, height: 260 }, next: null,
};

test('focusView leaves room for the previews and frames both ends', () => {
  const host = { width: 1000, height: 600 };
  // Side reach = max(340, 1000 − 580) + 24 = 444; usable 1000 − 888 = 112 wide, 500 high.
  assert.deepEqual(usableArea(SIDE_BY_SIDE, host), { width: 112, height: 500 });
  const stacked = { sideBySide: false, header: { x: 12, y: 12, width: 344, height: 100 }, cards: [{ x: 300, y: 400, width: 200, height: 180 }], previous: null, next: null };
  // Vertical reach = max(112, 600 − 400) + 24 = 224; usable height max(100, 600 − 448).
  assert.deepEqual(usableArea(stacked, { width: 700, height: 600 }), { width: 636, height: 152 });

  const current = { mode: '2d', viewport: { x: 0, y: 0, k: 1 }, width: 1000, height: 600 };
  const node = { x: 40, y: -20 };
  const view = focusView(current, { ends: [node, node], size: 15, layout: SIDE_BY_SIDE, host });
  // k = min(1.55, 112 / (0 + 30 + 140), 500 / (0 + 30 + 100)).
  const k = 112 / 170;
  assert.deepEqual(view.viewport, { x: 500 - 40 * k, y: 300 + 20 * k, k });
  const roomy = { ...SIDE_BY_SIDE, cards: [{ x: 1800, y: 1700, width: 180, height: 260 }], previous: null };
  const close2D = focusView(current, { ends: [{ x: 0, y: 0 }, { x: 10, y: 0 }], size: 8, layout: roomy, host: { width: 2000, height: 2000 } });
  assert.equal(close2D.viewport.k, 1.55);

  const current3D = { ...current, mode: '3d', camera: { x: 0, y: 0, z: 300 }, target: { x: 0, y: 0, z: 0 }, up: { x: 0, y: 1, z: 0 } };
  const view3D = focusView(current3D, { ends: [{ x: 0, y: 0, z: 0 }, { x: 60, y: 0, z: 0 }], size: 20, layout: SIDE_BY_SIDE, host, fov: 90 });
  // r = 30 + 20 + 65 = 115; framing = max(600 / 1.55, 2 × 115 × 600 / 112); distance = framing / 2 + r.
  assert.deepEqual(view3D.target, { x: 30, y: 0, z: 0 });
  close(view3D.camera.z, Math.max(600 / 1.55, (2 * 115 * 600) / 112) / 2 + 115, 'camera distance', 1e-6);
  assert.equal(focusView({ ...current, mode: '3d' }, { ends: [node, node], size: 15, layout: SIDE_BY_SIDE, host }).viewport, current.viewport);
});

test('navigationLabel names each kind of step, and the missing ones', () => {
  const graph = validGraph();
  graph.nodes[0].label = 'Ada <b>Lovelace</b>';
  const cases = [
    [{ kind: 'graph' }, 'Full graph view'],
    [{ kind: 'graph', autoAdvance: true }, 'Graph transition'],
    [{ kind: 'graph', autoAdvance: false }, 'Full graph view'],
    [{ kind: 'node', id: 'n1' }, 'Node · Ada <b>Lovelace</b>'],
    [{ kind: 'edge', id: 'e1' }, 'Link · Ada <b>Lovelace</b> — saw — Fire'],
    [{ kind: 'node', id: 'n1', attachmentId: 'a2' }, 'talk.mp3 · Node · Ada <b>Lovelace</b>'],
    [{ kind: 'edge', id: 'e1', attachmentId: 'a1' }, 'photo.png · Link · Ada <b>Lovelace</b> — saw — Fire'],
    [{ kind: 'node', id: 'gone' }, 'Missing node'],
    [{ kind: 'edge', id: 'gone' }, 'Missing link'],
    [{ kind: 'node', id: 'n1', attachmentId: 'gone' }, 'Missing attachment · Node · Ada <b>Lovelace</b>'],
  ];
  for (const [step, label] of cases) assert.equal(navigationLabel(graph, step), label, JSON.stringify(step));
});

test('the footer status, the step count and the controls follow the current step', () => {
  const cases = [
    [0, -1, '', 'Add steps to choose what opens next.'],
    [1, -1, '', '1 step · Ready to start'],
    [32, -1, '', '32 steps · Ready to start'],
    [32, 4, 'Node · Ardle Pitch and Timber Works', '5 of 32 · Node · Ardle Pitch and Timber Works'],
  ];
  for (const [count, index, label, text] of cases) assert.equal(navigationStatus(count, index, label), text);
  assert.equal(navigationCount(32, -1), '0 / 32');
  assert.equal(navigationCount(32, 4), '5 / 32');
  assert.deepEqual(navigationButtonStates(32, -1), { restartDisabled: true, previousDisabled: true, nextDisabled: false, nextLabel: 'Start plan' });
  assert.deepEqual(navigationButtonStates(32, 0), { restartDisabled: false, previousDisabled: true, nextDisabled: false, nextLabel: 'Next step' });
  assert.deepEqual(navigationButtonStates(32, 31), { restartDisabled: false, previousDisabled: false, nextDisabled: true, nextLabel: 'Next step' });
  const html = navigationControlsHtml(32, -1);
  assert.match(html, /data-action="navigation-restart" aria-label="Restart plan" title="Restart plan" disabled>/);
  assert.match(html, /data-action="navigation-next" aria-label="Start plan" title="Start plan">/);
  assert.match(html, /<span id="navigation-step" class="navigation-step-count" aria-hidden="true">0 \/ 32<\/span>/);
  for (const path of ['M3 10a9 9 0 1 1 2.6 8.4M3 4v6h6', 'M5 4v16M19 4 7 12l12 8Z', 'M19 4v16M5 4l12 8-12 8Z']) {
    assert.ok(html.includes(`<path d="${path}"/>`), path);
  }
  assert.equal((html.match(/width="18" height="18" viewBox="0 0 24 24"/g) ?? []).length, 3);
});

test('a visit passes over auto-advance steps in its direction and stops at a usable step', () => {
  const graph = validGraph();
  const A = { kind: 'node', id: 'n1' };
  const B = { kind: 'edge', id: 'e1' };
  const auto = { kind: 'graph', autoAdvance: true };
  const cases = [
    ['forward over the transition', [A, auto, B], 1, 0, { target: 2, passed: true }],
    ['backward over the transition', [A, auto, B], 1, 2, { target: 0, passed: true }],
    ['a final transition is still visited', [A, auto], 1, 0, { target: 1, passed: false }],
    ['a first transition from the start', [auto, A], 0, -1, { target: 1, passed: true }],
    ['no transition', [A, B], 1, 0, { target: 1, passed: false }],
    ['landing on a removed item', [A, auto, { kind: 'node', id: 'gone' }], 1, 0, null],
  ];
  for (const [name, steps, index, current, expected] of cases) assert.deepEqual(visitTarget(graph, steps, index, current), expected, name);
  const steps = [A, { kind: 'node', id: 'gone' }, { kind: 'node', id: 'n1', attachmentId: 'gone' }];
  assert.deepEqual([0, 1, 2, 3, -1].map((index) => isUsableStep(graph, steps, index)), [true, false, false, false, false]);
});

function fakeClock({ reduced = false } = {}) {
  const frames = new Map();
  let handle = 0;
  const clock = {
    time: 0,
    now: () => clock.time,
    requestFrame(callback) {
      handle += 1;
      frames.set(handle, callback);
      return handle;
    },
    cancelFrame: (id) => frames.delete(id),
    matchMedia: (query) => ({ matches: query === '(prefers-reduced-motion: no-preference)' && !reduced }),
    // Runs the pending frames at a later time.
    advance(ms) {
      clock.time += ms;
      const pending = [...frames];
      frames.clear();
      for (const [, callback] of pending) callback(clock.time);
    },
    get pending() {
      return frames.size;
    },
  };
  return clock;
}

test('reduced motion is assumed unless the page reports no preference', () => {
  const cases = [
    [undefined, true],
    [() => undefined, true],
    [() => ({ matches: false }), true],
    [(query) => ({ matches: query === '(prefers-reduced-motion: no-preference)' }), false],
  ];
  for (const [matchMedia, reduced] of cases) assert.equal(motionReduced(matchMedia), reduced);
  assert.deepEqual([easeOut(0), easeOut(0.5), easeOut(1)], [0, 0.875, 1]);
});

test('the motion runner: frames to the end, at once when reduced, silent when cancelled', () => {
  const clock = fakeClock();
  const runner = createMotionRunner(clock);
  const seen = [];
  let completed = 0;
  runner.animate(1100, (t) => seen.push(t), { onComplete: () => { completed += 1; } });
  assert.equal(runner.running, true);
  // The time counts from the first frame, however late it comes.
  clock.advance(400);
  clock.advance(550);
  clock.advance(600);
  assert.deepEqual(seen, [0, 0.5, 1]);
  assert.equal(completed, 1);
  assert.equal(runner.running, false);

  let cancelled = 0;
  runner.animate(650, (t) => seen.push(t), { onComplete: () => { completed += 1; }, onCancel: () => { cancelled += 1; } });
  clock.advance(100);
  runner.cancel();
  runner.cancel();
  clock.advance(1000);
  assert.equal(completed, 1, 'a cancelled motion never completes');
  assert.equal(cancelled, 1, 'what a cancellation leaves to do runs once');
  assert.equal(clock.pending, 0);

  runner.animate(0, (t) => seen.push(t), { onComplete: () => { completed += 1; } });
  assert.equal(completed, 2, 'no duration: at once');

  const eased = [];
  runner.ease((e) => eased.push(e));
  assert.equal(runner.easing, true);
  assert.equal(runner.running, false, 'an ease is no view motion');
  clock.advance(16);
  clock.advance(225);
  clock.advance(300);
  assert.deepEqual(eased, [0, 0, 0.875, 1]);
  assert.equal(runner.easing, false);

  const reduced = fakeClock({ reduced: true });
  const still = createMotionRunner(reduced);
  const applied = [];
  still.animate(1100, (t) => applied.push(t), { onComplete: () => applied.push('done') });
  still.ease((e) => applied.push(e));
  assert.deepEqual(applied, [1, 'done', 1]);
  assert.equal(reduced.pending, 0);
});

test('the 3D camera path turns between the two directions and ends on each view', () => {
  const from = { camera: { x: 0, y: 0, z: 10 }, target: { x: 0, y: 0, z: 0 }, up: { x: 0, y: 1, z: 0 } };
  const to = { camera: { x: 20, y: 0, z: 0 }, target: { x: 0, y: 0, z: 0 }, up: { x: 0, y: 1, z: 0 } };
  const path = cameraPath(from, to, 90);
  // At fov 90 the distance is span / 2.
  assertPointClose(path(at(0, 0, 20), 0).camera, { x: 0, y: 0, z: 10 }, 'start');
  assertPointClose(path(at(0, 0, 40), 1).camera, { x: 20, y: 0, z: 0 }, 'end');
  const half = path(at(0, 0, 20), 0.5).camera;
  assertPointClose(half, { x: 10 * Math.SQRT1_2, y: 0, z: 10 * Math.SQRT1_2 }, 'half-way turn');
  assertPointClose(path(at(0, 0, 20), 0.5).up, { x: 0, y: 1, z: 0 }, 'up');
  const flipped = cameraPath(from, { ...to, up: { x: 0, y: -1, z: 0 } }, 90);
  assert.equal(flipped(at(0, 0, 20), 0.5).up, null, 'a vanishing up vector is not used');
});

test('the presentation check names the first validation message and every missing file', () => {
  const present = new Set(['assets/photo.png', 'assets/audio/talk.mp3', 'assets/audio/talk.json']);
  const hasFile = (attachment) => present.has(attachment.path);
  assert.equal(presentationCheckMessage(validGraph(), hasFile), null);
  const invalid = validGraph();
  invalid.nodes[0].revealAt = 120;
  invalid.edges[0].typeId = 'gone';
  assert.equal(presentationCheckMessage(invalid, hasFile), 'Presentation check failed: Invalid reveal position: n1.');
  present.delete('assets/photo.png');
  present.delete('assets/audio/talk.json');
  assert.equal(presentationCheckMessage(validGraph(), hasFile),
    'Presentation check failed: missing photo.png; missing talk.json');
  assert.equal(presentationCheckMessage(invalid, hasFile),
    'Presentation check failed: Invalid reveal position: n1.; missing photo.png; missing talk.json');
});
