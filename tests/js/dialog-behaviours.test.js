import { test } from 'node:test';
import assert from 'node:assert/strict';
import { arrowStep, clampPosition, clampSize } from '../../frontend/dom/dialog-geometry.js';
import { edgeScrollSpeed, keyboardTarget, scrollStep } from '../../frontend/dom/sortable-geometry.js';

test('a moved dialog stays 8 px inside the window', () => {
  const size = { width: 400, height: 300 };
  const cases = [
    [{ left: 100, top: 50 }, { width: 1200, height: 800 }, { left: 100, top: 50 }],
    [{ left: -50, top: -20 }, { width: 1200, height: 800 }, { left: 8, top: 8 }],
    [{ left: 792, top: 492 }, { width: 1200, height: 800 }, { left: 792, top: 492 }],
    [{ left: 2000, top: 2000 }, { width: 1200, height: 800 }, { left: 792, top: 492 }],
    // Moved to the far right, then the window shrinks.
    [{ left: 792, top: 100 }, { width: 900, height: 800 }, { left: 492, top: 100 }],
    // A window smaller than the dialog keeps its top left corner inside.
    [{ left: 50, top: 50 }, { width: 300, height: 200 }, { left: 8, top: 8 }],
  ];
  for (const [position, windowSize, expected] of cases) {
    assert.deepEqual(clampPosition(position, size, windowSize), expected, JSON.stringify([position, windowSize]));
  }
});

test('a resized dialog keeps its minimum and the room to the window edges', () => {
  const windowSize = { width: 1200, height: 800 };
  const cases = [
    [{ width: 500, height: 400 }, { left: 100, top: 100 }, { width: 500, height: 400 }],
    [{ width: 100, height: 50 }, { left: 100, top: 100 }, { width: 320, height: 280 }],
    [{ width: 5000, height: 5000 }, { left: 100, top: 100 }, { width: 1092, height: 692 }],
    [{ width: 5000, height: 5000 }, { left: 1000, top: 700 }, { width: 320, height: 280 }],
  ];
  for (const [size, corner, expected] of cases) {
    assert.deepEqual(clampSize(size, corner, windowSize), expected, JSON.stringify([size, corner]));
  }
});

test('arrow keys move by 10 px, 40 px with Shift, and not with Alt, Ctrl or Command', () => {
  const key = (name, modifiers = {}) => arrowStep({ key: name, altKey: false, ctrlKey: false, metaKey: false, shiftKey: false, ...modifiers });
  assert.deepEqual(key('ArrowLeft'), { dx: -10, dy: 0 });
  assert.deepEqual(key('ArrowDown', { shiftKey: true }), { dx: 0, dy: 40 });
  assert.deepEqual(key('ArrowUp'), { dx: 0, dy: -10 });
  assert.deepEqual(key('ArrowRight', { shiftKey: true }), { dx: 40, dy: 0 });
  for (const modifier of ['altKey', 'ctrlKey', 'metaKey']) assert.equal(key('ArrowUp', { [modifier]: true }), null, modifier);
  assert.equal(key('Enter'), null);
});

test('a drag near a list edge scrolls, up to 600 px a second at the edge', () => {
  const cases = [
    // [pointer, start, end, speed]
    [250, 0, 500, 0],
    [48, 0, 500, 0],
    [24, 0, 500, -300],
    [0, 0, 500, -600],
    [-30, 0, 500, -600],
    [-48, 0, 500, 0],
    [476, 0, 500, 300],
    [520, 0, 500, 600],
    // A short box: the zone is a third of it.
    [10, 0, 60, -300],
    [30, 0, 60, 0],
  ];
  for (const [pointer, start, end, speed] of cases) {
    assert.equal(edgeScrollSpeed(pointer, start, end) + 0, speed, `${pointer} in ${start}..${end}`);
  }
  assert.equal(scrollStep(600, 16), 9.6);
  assert.equal(scrollStep(600, 500), 30);
  assert.equal(scrollStep(-600, -5) + 0, 0);
});

test('arrow keys on a handle move its row one place where that row exists', () => {
  const cases = [
    ['ArrowDown', 0, 3, 'vertical', 1],
    ['ArrowUp', 0, 3, 'vertical', null],
    ['ArrowDown', 2, 3, 'vertical', null],
    ['ArrowUp', 2, 3, 'vertical', 1],
    ['ArrowRight', 0, 3, 'vertical', null],
    ['ArrowRight', 0, 3, 'horizontal', 1],
    ['ArrowLeft', 1, 3, 'horizontal', 0],
    ['ArrowDown', 1, 3, 'horizontal', 2],
    ['Enter', 1, 3, 'vertical', null],
  ];
  for (const [key, index, count, orientation, expected] of cases) {
    assert.equal(keyboardTarget(key, index, count, orientation), expected, `${key} ${index}/${count} ${orientation}`);
  }
});
