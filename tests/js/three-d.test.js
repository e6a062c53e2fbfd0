import { test } from 'node:test';
import assert from 'node:assert/strict';
import { timelineFitCamera, viewDirection, zoomedCameraPosition } from '../../frontend/three-d/camera-moves.js';
import { blend3DColor, linkColor3D, linkFade3D, nodeFade3D } from '../../frontend/three-d/fading.js';
import { Matrix4, PerspectiveCamera, Vector3 } from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { placeLabels, projectLabelPoints, projectToNdc, screenPointOfNdc } from '../../frontend/three-d/label-placement.js';
import { iconTextureUrl, nodeObjectDescription } from '../../frontend/three-d/node-looks.js';
import { releaseOnlyTrackedPointers } from '../../frontend/three-d/orbit-release.js';
import { forces3D, idDepth, seed3DNodes } from '../../frontend/three-d/seeding.js';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

test('blend3DColor mixes toward the 3D background, halves rounded upward, in lower case', () => {
  const cases = [
    ['#80c6df', 1, '#80c6df'],
    ['#F2A967', 1, '#f2a967'],
    ['#000000', 0, '#f3f9fc'],
    // 243/2 = 121.5, 249/2 = 124.5 (not 124, as rounding half to even would give), 252/2 = 126.
    ['#000000', 0.5, '#7a7d7e'],
    ['#ffffff', 0.5, '#f9fcfe'],
    // 0x80·0.17 + 243·0.83 = 223.45; 0xc6·0.17 + 249·0.83 = 240.33; 0xdf·0.17 + 252·0.83 = 247.07.
    ['#80c6df', 0.17, '#dff0f7'],
  ];
  for (const [color, factor, expected] of cases) assert.equal(blend3DColor(color, factor), expected, `${color} × ${factor}`);
});

test('fade factors of 3D nodes and links for each combination of the predicates', () => {
  const nodes = [
    [{ revealed: true, matched: true }, 1],
    [{ revealed: true, matched: false }, 0.17],
    [{ revealed: false, matched: true }, 0.12],
    [{ revealed: false, matched: false }, 0.12],
  ];
  for (const [predicates, fade] of nodes) assert.equal(nodeFade3D(predicates), fade, JSON.stringify(predicates));
  const links = [
    [{ selected: true, revealed: false, matched: false }, 1],
    [{ selected: false, revealed: true, matched: true }, 0.82],
    [{ selected: false, revealed: true, matched: false }, 0.16],
    [{ selected: false, revealed: false, matched: true }, 0.08],
  ];
  for (const [predicates, fade] of links) assert.equal(linkFade3D(predicates), fade, JSON.stringify(predicates));

  const type = { color: '#81b4d3' };
  const edge = { id: 'e1' };
  assert.equal(linkColor3D(undefined, undefined, undefined), '#a8bfcc');
  assert.equal(linkColor3D(edge, type, { selected: true, revealed: true, matched: true }), '#b56e0c');
  assert.equal(linkColor3D(edge, type, { selected: false, revealed: true, matched: true }), blend3DColor('#81b4d3', 0.82));
  assert.equal(linkColor3D(edge, type, { selected: false, revealed: false, matched: true }), blend3DColor('#81b4d3', 0.08));
});

test('the depth of an id: −65..64, the same for the same id, astral characters once, none after overflow', () => {
  // 'n' = 110, '1' = 49: h = 110·31 + 49 = 3459, 3459 mod 130 = 79.
  assert.equal(idDepth('n1'), 14);
  // U+1F600 counts once, by its first UTF-16 unit 0xD83D = 55357: 55357 mod 130 = 107.
  assert.equal(idDepth('😀'), 42);
  assert.equal(idDepth('x😀y'), ((120 * 31 + 55357) * 31 + 121) % 130 - 65);
  assert.notEqual(idDepth('x😀y'), (((120 * 31 + 0xd83d) * 31 + 0xde00) * 31 + 121) % 130 - 65);
  assert.equal(idDepth(''), -65);

  for (let index = 0; index < 500; index += 1) {
    const id = `node-${index.toString(36)}-${'q'.repeat(index % 40)}`;
    const depth = idDepth(id);
    assert.ok(Number.isInteger(depth) && depth >= -65 && depth <= 64, `${id}: ${depth}`);
    assert.equal(idDepth(String(id)), depth);
  }

  // The hash overflows to infinity near 207 characters: no number then.
  assert.ok(Number.isFinite(idDepth('a'.repeat(206))));
  assert.ok(Number.isNaN(idDepth('a'.repeat(207))));
  assert.ok(Number.isNaN(idDepth(`node-${'z'.repeat(300)}`)));
});

test('seed3DNodes: remembered 3D positions pinned, else 2D or the spiral at the depth of the id, free', () => {
  const nodes = ['a', 'b', 'c', 'long'].map((id) => ({ id, label: id.toUpperCase(), typeId: 't', notes: 'x' }));
  nodes[3].id = `n${'x'.repeat(250)}`;
  const positions3d = new Map([['a', { x: 1, y: 2, z: 3 }]]);
  const positions2d = new Map([['a', { x: 9, y: 9 }], ['b', { x: -40, y: 25 }]]);
  const [a, b, c, long] = seed3DNodes(nodes, positions3d, positions2d);
  assert.deepEqual(a, { id: 'a', label: 'A', typeId: 't', x: 1, y: 2, z: 3, fx: 1, fy: 2, fz: 3 });
  assert.deepEqual(b, { id: 'b', label: 'B', typeId: 't', x: -40, y: 25, z: idDepth('b') });
  assert.deepEqual(c, { id: 'c', label: 'C', typeId: 't', x: Math.cos(2.4 * 2) * 130, y: Math.sin(2.4 * 2) * 110, z: idDepth('c') });
  // Handed over without a depth, for the library to seed.
  assert.equal(long.x, Math.cos(2.4 * 3) * 130);
  assert.ok(Number.isNaN(long.z));
  assert.equal('fz' in long, false);
});

test('forces3D scales the charge by s² and the link distance by s', () => {
  assert.deepEqual(forces3D(1), { chargeStrength: -290, linkDistance: 115 });
  assert.deepEqual(forces3D(1.5), { chargeStrength: -652.5, linkDistance: 172.5 });
  const compact = forces3D(0.8);
  assert.ok(Math.abs(compact.chargeStrength - -185.6) < 1e-9 && Math.abs(compact.linkDistance - 92) < 1e-9);
});

test('node object descriptions: sprites for icons and images, meshes for shapes', () => {
  const looks = (appearance, selected = false, fade = 1) => nodeObjectDescription(appearance, { selected, fade });
  const icon = looks({ size: 15, color: '#80c6df', shape: 'circle', visual: { kind: 'icon', name: 'user' } }, false, 0.17);
  assert.deepEqual({ ...icon, texture: undefined }, {
    kind: 'sprite', texture: undefined, color: '#80c6df', width: 16, height: 16, opacity: 0.17,
  });
  assert.equal(icon.texture, iconTextureUrl('user'));
  const svg = decodeURIComponent(icon.texture.slice('data:image/svg+xml;charset=utf-8,'.length));
  assert.match(svg, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"[^>]* width="256" height="256"/);
  assert.match(svg, /stroke="#ffffff"/);

  // An image keeps its aspect ratio and is not tinted; selected, it grows by 1.3.
  const image = looks({ size: 30, color: '#000000', shape: 'square', visual: { kind: 'image', dataUrl: PNG, width: 40, height: 20 } }, true);
  assert.equal(image.kind, 'sprite');
  assert.equal(image.texture, PNG);
  assert.equal(image.color, '#ffffff');
  assert.ok(Math.abs(image.width - 16 * 2 * 1.3) < 1e-9 && Math.abs(image.height - 16 * 1.3) < 1e-9);

  const meshes = [
    [{ shape: 'diamond' }, false, { kind: 'octahedron', emissive: '#dceaf2', scale: 1 }],
    [{ shape: 'square' }, true, { kind: 'box', emissive: '#b56e0c', scale: 1.3 }],
    [{ shape: 'circle', size: 30 }, false, { kind: 'sphere', emissive: '#dceaf2', scale: 2 }],
    [{ shape: 'hexagon' }, false, { kind: 'sphere', emissive: '#dceaf2', scale: 1 }],
    // An icon outside the catalogue and an invalid image keep the node's shape.
    [{ shape: 'diamond', visual: { kind: 'icon', name: 'no-such-icon' } }, false, { kind: 'octahedron', emissive: '#dceaf2', scale: 1 }],
    [{ shape: 'square', visual: { kind: 'image', dataUrl: 'data:image/gif;base64,R0lG', width: 4, height: 4 } }, false,
      { kind: 'box', emissive: '#dceaf2', scale: 1 }],
    [{ shape: 'circle', visual: { kind: 'shape' } }, false, { kind: 'sphere', emissive: '#dceaf2', scale: 1 }],
  ];
  for (const [appearance, selected, expected] of meshes) {
    const description = looks({ size: 15, color: '#f2a967', ...appearance }, selected, 0.5);
    assert.deepEqual(description, { ...expected, color: blend3DColor('#f2a967', 0.5), emissiveIntensity: 0.12 }, JSON.stringify(appearance));
  }
});

test('screenPointOfNdc and projectLabelPoints: pixel points of what is drawn in front of the camera', () => {
  assert.deepEqual(screenPointOfNdc({ x: 0, y: 0, z: 0.5 }, 800, 600), { x: 400, y: 300 });
  assert.deepEqual(screenPointOfNdc({ x: -1, y: 1, z: -1 }, 800, 600), { x: 0, y: 0 });
  assert.deepEqual(screenPointOfNdc({ x: 0.5, y: -0.5, z: 1 }, 800, 600), { x: 600, y: 450 });
  for (const ndc of [null, { x: NaN, y: 0, z: 0 }, { x: 0, y: Infinity, z: 0 }, { x: 0, y: 0, z: 1.0001 }, { x: 0, y: 0, z: -1.2 }]) {
    assert.equal(screenPointOfNdc(ndc, 800, 600), null, JSON.stringify(ndc));
  }

  const camera = new PerspectiveCamera(50, 800 / 600, 0.1, 5000);
  camera.position.set(0, 0, 400);
  camera.updateMatrixWorld();
  const matrix = new Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse).elements;
  const nodes = [{ x: 0, y: 0, z: 0 }, { x: 50, y: 20, z: 0 }, { x: 0, y: 0, z: 500 }, { x: NaN, y: 0, z: 0 }, { x: 10, y: 10, z: 10 }];
  const points = projectLabelPoints(matrix, nodes, [true, true, true, true, false], 800, 600, new Float64Array(10));
  assert.deepEqual([...points.subarray(0, 2)], [400, 300]);
  const expected = screenPointOfNdc(new Vector3(50, 20, 0).project(camera), 800, 600);
  assert.ok(Math.abs(points[2] - expected.x) < 1e-9 && Math.abs(points[3] - expected.y) < 1e-9);
  // Behind the camera, not finite, not shown: no point.
  assert.ok([...points.subarray(4)].every(Number.isNaN));
});

test('projectToNdc gives what three projects with the camera', () => {
  const camera = new PerspectiveCamera(50, 1.6, 0.1, 5000);
  camera.position.set(40, -30, 440);
  camera.lookAt(5, 10, 0);
  camera.updateMatrixWorld();
  const matrix = new Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse).elements;
  for (const point of [{ x: 0, y: 0, z: 0 }, { x: 120, y: -80, z: 60 }, { x: -300, y: 200, z: -100 }]) {
    const expected = new Vector3(point.x, point.y, point.z).project(camera);
    const ndc = projectToNdc(matrix, point);
    for (const axis of ['x', 'y', 'z']) assert.ok(Math.abs(ndc[axis] - expected[axis]) < 1e-9, `${axis} of ${JSON.stringify(point)}`);
  }
});

test('placeLabels: margins, strict overlap, the selected label first and always shown', () => {
  // nodes: {id, point} in node order; selected: the selected node's id.
  const place = (nodes, selected = null, width = 800, height = 600) => {
    const points = Float64Array.from(nodes.flatMap(({ point }) => (point ? [point.x, point.y] : [NaN, NaN])));
    const placements = placeLabels(points, nodes.findIndex(({ id }) => id === selected), width, height);
    return nodes.flatMap(({ id }, index) => (Number.isNaN(placements[index * 2]) ? [] : [[id, placements[index * 2], placements[index * 2 + 1]]]));
  };
  const shownIds = (nodes, selected) => place(nodes, selected).map(([id]) => id);
  const at = (id, x, y) => ({ id, point: { x, y } });

  // Inside only strictly beyond 18 pixels of the sides, 40 of the top and 12 of the bottom.
  const edges = [
    [at('left', 18, 300), false], [at('left+', 18.5, 300), true],
    [at('right', 782, 300), false], [at('right-', 781.5, 300), true],
    [at('top', 400, 40), false], [at('top+', 400, 40.5), true],
    [at('bottom', 400, 588), false], [at('bottom-', 400, 587.5), true],
  ];
  for (const [node, shown] of edges) assert.equal(shownIds([node]).length === 1, shown, node.id);
  assert.deepEqual(shownIds([{ id: 'gone', point: null }], 'gone'), []);

  // A shown label sits 20 pixels above its point.
  assert.deepEqual(place([at('a', 300, 200)]), [['a', 300, 180]]);

  // Boxes are 156 wide and 38 high: touching boxes do not overlap.
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 456, 200)]), ['a', 'b']);
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 455.9, 200)]), ['a']);
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 300, 238)]), ['a', 'b']);
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 300, 237.9)]), ['a']);

  // The selected node is visited first: shown over the earlier label, which then gives way.
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 310, 205), at('c', 600, 200)], 'b'), ['b', 'c']);
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 460, 200), at('c', 380, 205)], 'c'), ['c']);
  // Later labels keep clear of the selected one; a selected label outside the margins stays hidden.
  assert.deepEqual(shownIds([at('a', 300, 200), at('b', 310, 205)], 'a'), ['a']);
  assert.deepEqual(shownIds([at('a', 5, 200), at('b', 300, 200)], 'a'), ['b']);
});

test('timelineFitCamera frames every finite node from the present direction', () => {
  const sin25 = Math.sin((25 * Math.PI) / 180);
  const nodes = [{ x: -100, y: 0, z: 0 }, { x: 100, y: 0, z: 0 }, { x: 0, y: 40, z: NaN }];
  const camera = { position: { x: 0, y: 0, z: 10 }, target: { x: 0, y: 0, z: 0 }, fov: 50 };
  // r = max(50, 100) + 35; the wide view's vertical half-angle 25° is the narrower.
  const wide = timelineFitCamera(nodes, camera, 1000, 500);
  assert.deepEqual(wide.lookAt, { x: 0, y: 0, z: 0 });
  assert.ok(Math.abs(wide.position.z - (135 / sin25) * 1.12) < 1e-9 && wide.position.x === 0 && wide.position.y === 0);

  // A tall view: the horizontal half-angle atan(tan 25° · 400/800) is narrower.
  const tall = timelineFitCamera(nodes, { ...camera, fov: undefined }, 400, 800);
  const horizontal = Math.atan(Math.tan((25 * Math.PI) / 180) * 0.5);
  assert.ok(Math.abs(tall.position.z - (135 / Math.sin(horizontal)) * 1.12) < 1e-9);

  // Small graphs count as 50 wide; the camera keeps its direction from the target.
  const turned = { position: { x: 13, y: 20, z: 0 }, target: { x: 10, y: 20, z: 0 }, fov: 50 };
  const small = timelineFitCamera([{ x: 10, y: 20, z: 30 }], turned, 1000, 500);
  assert.deepEqual(small.lookAt, { x: 10, y: 20, z: 30 });
  assert.ok(Math.abs(small.position.x - (10 + (85 / sin25) * 1.12)) < 1e-9 && small.position.z === 30);

  assert.equal(timelineFitCamera([{ x: NaN, y: 0, z: 0 }], camera, 1000, 500), null);
  assert.deepEqual(viewDirection({ x: 1, y: 1, z: 1 }, { x: 1, y: 1, z: 1 }), { x: 0, y: 0, z: 1 });
});

test('zoomedCameraPosition moves toward the target by the factor, without limit', () => {
  const target = { x: 10, y: 0, z: 0 };
  assert.deepEqual(zoomedCameraPosition({ x: 10, y: 0, z: 123 }, target, 1.23), { x: 10, y: 0, z: 100 });
  assert.deepEqual(zoomedCameraPosition({ x: 10, y: 0, z: 100 }, target, 1 / 1.23), { x: 10, y: 0, z: 123 });
  let position = { x: 10, y: 0, z: 100 };
  for (let step = 0; step < 200; step += 1) position = zoomedCameraPosition(position, target, 1.23);
  assert.ok(position.z > 0 && position.z < 1e-15);
});

test('releaseOnlyTrackedPointers: the orbit controls of the pinned three end a gesture only on releases of their own pointers', () => {
  const listeners = [];
  const listen = (where) => (type, handler) => listeners.push([where, type, handler]);
  const element = {
    addEventListener: listen('element'), removeEventListener() {}, style: {}, setPointerCapture() {}, releasePointerCapture() {},
    ownerDocument: { addEventListener: listen('document'), removeEventListener() {} },
  };
  const controls = new OrbitControls(new PerspectiveCamera(), element);
  const ends = [];
  controls.addEventListener('end', () => ends.push('end'));
  assert.equal(releaseOnlyTrackedPointers(controls), true);
  // Reconnected: the element's release listener is now the wrapped handler.
  const cancels = listeners.filter(([where, type]) => where === 'element' && type === 'pointercancel');
  assert.equal(cancels.length, 2);
  assert.equal(cancels[1][2], controls._onPointerUp);
  // A pointer the controls never took ends nothing; one they track does.
  controls._onPointerUp({ pointerId: 5 });
  assert.deepEqual(ends, []);
  controls._onPointerDown({ pointerId: 9, pointerType: 'mouse', button: 0, clientX: 0, clientY: 0, pageX: 0, pageY: 0 });
  controls._onPointerUp({ pointerId: 9 });
  assert.deepEqual(ends, ['end']);

  // Controls without the private members are left as they are.
  const other = { domElement: element, _onPointerUp() {}, connect() {}, disconnect() {} };
  const handler = other._onPointerUp;
  assert.equal(releaseOnlyTrackedPointers(other), false);
  assert.equal(other._onPointerUp, handler);
  assert.equal(releaseOnlyTrackedPointers(undefined), false);
});
