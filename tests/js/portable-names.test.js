import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkPortablePaths, isAssetPath } from '../../frontend/model/paths.js';
import { exportFolderName, presentationName } from '../../frontend/model/export-names.js';

test('isAssetPath', () => {
  const cases = [
    ['assets/a.png', true], ['assets/img/a_b-c.1.png', true], ['assets/.notes', true],
    ['assets/', false], ['assets', false], ['assets//a', false], ['assets/a/', false], ['assets/./a', false],
    ['assets/../a', false], ['Assets/a', false], ['/assets/a', false], ['assets/a b', false], ['assets/ä', false],
    ['assets/a\\b', false], [5, false], [null, false],
  ];
  for (const [path, expected] of cases) assert.equal(isAssetPath(path), expected, String(path));
});

test('exportFolderName', () => {
  const cases = [
    ['Harbour fire', 'Harbour fire'],
    [undefined, 'Untitled graph'],
    ['   ', 'Untitled graph'],
    [' \t ', '-'], // a control character is replaced before the trim
    ['...', 'Untitled graph'],
    ['a/b\\c:d*e?f"g<h>i|j', 'a-b-c-d-e-f-g-h-i-j'],
    ['line\nbreak\u007f', 'line-break-'],
    ['Report. . .', 'Report'],
    ['Cafe\u0301', 'Café'], // brought to NFC
    // device names, alone or before a dot, in any case
    ['CON', 'Graph-CON'], ['com1', 'Graph-com1'], ['con.report', 'Graph-con.report'], ['LPT²', 'Graph-LPT²'],
    ['Nul.', 'Graph-Nul'], ['console', 'console'], ['com10', 'com10'], ['com0', 'com0'],
    // 60 code points at most
    ['x'.repeat(61), 'x'.repeat(60)],
    ['😀'.repeat(39) + 'x'.repeat(30), '😀'.repeat(39) + 'x'.repeat(4)],
    // then 160 UTF-8 bytes at most, dropping whole code points
    ['é'.repeat(60), 'é'.repeat(60)], // 120 bytes
    ['😀'.repeat(41), '😀'.repeat(40)], // 4 bytes each
    ['a' + '😀'.repeat(40), 'a' + '😀'.repeat(39)],
    // trailing dots and blanks that the cut exposes go too
    ['x'.repeat(58) + '. y', 'x'.repeat(58)],
  ];
  for (const [title, expected] of cases) {
    assert.equal(exportFolderName(title, 'Backup'), `${expected} - Backup`, JSON.stringify(title));
  }
  assert.equal(presentationName('Harbour'), 'Harbour - Presentation');
});

function withPaths(...paths) {
  return { attachments: paths.map((path, index) => ({ id: `a${index}`, path })) };
}

test('checkPortablePaths', () => {
  const cases = [
    [['assets/a.png', 'assets/img/a.png', 'assets/img/b.png', 'assets/com0/lpt10.txt', 'assets/.notes'], null],
    [['assets/x', 'assets/../y'], 'Unsafe attachment path: assets/../y'],
    [['assets/a b'], 'Unsafe attachment path: assets/a b'],
    [['assets/Con.txt'], 'Attachment path is not portable: assets/Con.txt'],
    [['assets/aux/x.png'], 'Attachment path is not portable: assets/aux/x.png'],
    [['assets/a./b.png'], 'Attachment path is not portable: assets/a./b.png'],
    [[`assets/${'a'.repeat(255)}`], null],
    [[`assets/${'a'.repeat(256)}`], `Attachment path is not portable: assets/${'a'.repeat(256)}`],
    [['assets/photo.png', 'assets/photo.png'], 'Attachment paths collide: assets/photo.png and assets/photo.png'],
    [['assets/photo.png', 'assets/Photo.png'], 'Attachment paths collide: assets/photo.png and assets/Photo.png'],
    [['assets/x/y.png', 'assets/x'], 'Attachment paths collide: assets/x and assets/x'],
    [['assets/x', 'assets/x/y.png'], 'Attachment paths collide: assets/x and assets/x/y.png'],
    [['assets/Img/a.png', 'assets/img/b.png'], 'Attachment paths collide: assets/Img and assets/img/b.png'],
  ];
  for (const [paths, message] of cases) {
    const run = () => checkPortablePaths(withPaths(...paths));
    if (message === null) assert.doesNotThrow(run, paths.join(' '));
    else assert.throws(run, { message }, paths.join(' '));
  }
});
