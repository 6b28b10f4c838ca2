// The page's font against the VGA's own 8x16 glyphs where the console fonts it was made from
// differ: the double-line box glyphs (their double horizontals on rows 5 and 7) and the lower
// half block (rows 7 to 15). The rest of each glyph keeps the strokes of its neighbours, so a
// window's edges meet its corners and the single lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { root } from './harness.mjs';

const font = readFileSync(path.join(root, 'web/font/cp437-8x16.bin'));
const rows = (byte) => Array.from(font.subarray(byte * 16, byte * 16 + 16));
// Rows 0-4, 5, 6, 7, 8-15 of each glyph as the VGA draws it.
const V = { none: 0x00, single: 0x18, double: 0x36 };
const Vga = [
  // byte, above, row 5, row 6, row 7, below
  [0xb5, V.single, 0xf8, 0x18, 0xf8, V.single], // ╡
  [0xb8, V.none, 0xf8, 0x18, 0xf8, V.single], // ╕
  [0xb9, V.double, 0xf6, 0x06, 0xf6, V.double], // ╣
  [0xbb, V.none, 0xfe, 0x06, 0xf6, V.double], // ╗
  [0xbc, V.double, 0xf6, 0x06, 0xfe, V.none], // ╝
  [0xbe, V.single, 0xf8, 0x18, 0xf8, V.none], // ╛
  [0xc6, V.single, 0x1f, 0x18, 0x1f, V.single], // ╞
  [0xc8, V.double, 0x37, 0x30, 0x3f, V.none], // ╚
  [0xc9, V.none, 0x3f, 0x30, 0x37, V.double], // ╔
  [0xca, V.double, 0xf7, 0x00, 0xff, V.none], // ╩
  [0xcb, V.none, 0xff, 0x00, 0xf7, V.double], // ╦
  [0xcc, V.double, 0x37, 0x30, 0x37, V.double], // ╠
  [0xcd, V.none, 0xff, 0x00, 0xff, V.none], // ═
  [0xce, V.double, 0xf7, 0x00, 0xf7, V.double], // ╬
  [0xcf, V.single, 0xff, 0x00, 0xff, V.none], // ╧
  [0xd1, V.none, 0xff, 0x00, 0xff, V.single], // ╤
  [0xd4, V.single, 0x1f, 0x18, 0x1f, V.none], // ╘
  [0xd5, V.none, 0x1f, 0x18, 0x1f, V.single], // ╒
  [0xd8, V.single, 0xff, 0x18, 0xff, V.single], // ╪
];

test('the double-line box glyphs have the VGA rows', () => {
  for (const [byte, above, r5, r6, r7, below] of Vga) {
    const expected = [...Array(5).fill(above), r5, r6, r7, ...Array(8).fill(below)];
    assert.deepEqual(rows(byte), expected, `glyph ${byte.toString(16)}`);
  }
});

test('the lower half block covers rows 7 to 15, the single lines stay on row 7', () => {
  assert.deepEqual(rows(0xdc), [...Array(7).fill(0), ...Array(9).fill(0xff)]);
  // ─ ┼ ╟ ╫: the single horizontals (reaching the right edge) the double-line glyphs meet
  for (const byte of [0xc4, 0xc5, 0xc7, 0xd7]) {
    const lit = rows(byte).flatMap((b, y) => (b & 1 ? [y] : []));
    assert.deepEqual(lit, [7], `glyph ${byte.toString(16)}`);
  }
});
