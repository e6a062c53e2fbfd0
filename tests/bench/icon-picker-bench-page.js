// Bundled by icon_picker_bench.mjs and run inside the editor page of the
// real window, under its own style sheet: opens the icon picker with the
// whole catalogue and times each opening and each keystroke of a search,
// each until the frame after the change was painted.
import { openIconPicker } from '../../frontend/forms/icon-picker.js';
import { nextFrame } from './bench-page.js';

const painted = async () => {
  await nextFrame();
  await nextFrame();
};

async function timedOpening() {
  const start = performance.now();
  const dialog = openIconPicker({ current: 'car', color: '#7dc3ba', onPick: () => {} });
  await painted();
  const ms = performance.now() - start;
  return { ms, dialog, count: dialog.querySelector('[data-picker-count]').textContent };
}

async function timedKeystroke(search, value) {
  const start = performance.now();
  search.value = value;
  search.dispatchEvent(new Event('input', { bubbles: true }));
  await painted();
  return performance.now() - start;
}

window.iconPickerBench = {
  async open(rounds) {
    const times = [];
    let count = '';
    for (let round = 0; round < rounds; round += 1) {
      const opened = await timedOpening();
      times.push(opened.ms);
      count = opened.count;
      opened.dialog.close();
      await painted();
    }
    return { times, count };
  },
  // Two frames with the picker open and nothing changed: the machine's floor.
  async floor(rounds) {
    const { dialog } = await timedOpening();
    const times = [];
    for (let round = 0; round < rounds; round += 1) {
      const start = performance.now();
      await painted();
      times.push(performance.now() - start);
    }
    dialog.close();
    return { times };
  },
  // Types each text one character at a time, then deletes it again.
  async type(texts) {
    const { dialog } = await timedOpening();
    const search = dialog.querySelector('[data-picker-search]');
    const times = [];
    for (const text of texts) {
      for (let length = 1; length <= text.length; length += 1) times.push(await timedKeystroke(search, text.slice(0, length)));
      for (let length = text.length - 1; length >= 0; length -= 1) times.push(await timedKeystroke(search, text.slice(0, length)));
    }
    dialog.close();
    return { times };
  },
};
