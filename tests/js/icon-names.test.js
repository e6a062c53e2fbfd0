import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as lucide from 'lucide';
import { iconCatalogue } from '../../scripts/make-icon-names.mjs';
import { iconNames, iconSvg } from '../../frontend/icons/catalog.js';
import { kebabIconName } from '../../frontend/icons/lucide-names.js';

const stored = JSON.parse(readFileSync(new URL('../../schema/icon-names.json', import.meta.url), 'utf8'));

test('the stored icon catalogue is the one the page builds from the pinned lucide', () => {
  assert.deepEqual(stored, iconCatalogue(lucide));
  assert.deepEqual(iconNames, stored);
  // every name the back end accepts has a drawing on the page
  for (const name of iconNames) assert.notEqual(iconSvg(name), '', name);
});

test('the icon catalogue has 2,122 kebab-case names in order', () => {
  assert.equal(stored.length, 2122);
  assert.equal(stored[0], 'aarrow-down');
  for (const row of ['aarrow-down', 'aarrow-up', 'accessibility', 'activity', 'alarm-clock-check', 'calendar',
    'circle', 'file-text', 'map-pin', 'user', 'zoom-in', 'zoom-out']) {
    assert.ok(stored.includes(row), row);
  }
  for (const name of stored) assert.match(name, /^[a-z0-9]+(-[a-z0-9]+)*$/);
  assert.deepEqual(stored, [...stored].sort());
});

test('export names become kebab case', () => {
  const cases = [['AArrowDown', 'aarrow-down'], ['ArrowDownAZ', 'arrow-down-az'], ['Clock12', 'clock12'], ['Grid2x2Check', 'grid2x2-check']];
  for (const [exportName, name] of cases) assert.equal(kebabIconName(exportName), name);
});
