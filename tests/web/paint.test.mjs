// The painting of cells into the screen's image, in Node: every pixel as the cell's glyph
// row and colours make it, whatever runs of one look the list holds (across a row's end, with
// gaps, out of order), with the ninth column of the line-drawing characters.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { root } from './harness.mjs';
import { paintCells } from '../../web/js/paint.js';

const font = new Uint8Array(readFileSync(path.join(root, 'web/font/cp437-8x16.bin')));
const colours = Uint32Array.from({ length: 16 }, (_, k) => (0xff000000 | (k * 0x0b1d2f)) >>> 0);
const key = (ch, attr) => (attr << 8) | ch;

// Each pixel of cell i by itself: glyph bit 7 first, the ninth column lit where the eighth is
// for 0xC0-0xDF.
function expectedCell(pixels, keys, i) {
  const ch = keys[i] & 0xff;
  const attr = keys[i] >> 8;
  for (let y = 0; y < 16; y++) {
    const row = font[ch * 16 + y];
    for (let x = 0; x < 9; x++) {
      const lit = x < 8 ? (row >> (7 - x)) & 1 : ch >= 0xc0 && ch <= 0xdf ? row & 1 : 0;
      pixels[(Math.floor(i / 80) * 16 + y) * 720 + (i % 80) * 9 + x] = colours[lit ? attr & 0x0f : (attr >> 4) & 0x07];
    }
  }
}

// A screen of runs: blanks, a window's edge (0xCD), shading (0xB1), words, line corners.
function screenKeys() {
  const keys = new Int32Array(2000);
  for (let i = 0; i < 2000; i++) {
    const column = i % 80;
    const row = Math.floor(i / 80);
    if (column < 30 || column >= 76) keys[i] = key(0x20, 0x17); // blanks, across each row's end into the next
    else if (column < 50) keys[i] = key(row % 2 ? 0xcd : 0xc4, 0x1f); // edges, with the ninth column
    else if (column < 60) keys[i] = key(0xb1, 0x70);
    else if (column < 74) keys[i] = key(0x41 + (column % 7), 0x4e); // letters, few alike side by side
    else keys[i] = key(0xc9, 0x1e);
  }
  return keys;
}

const Cases = {
  'the whole screen in order': () => Array.from({ length: 2000 }, (_, i) => i),
  'a run from the end of a row into the next': () => [75, 76, 77, 78, 79, 80, 81, 82, 158, 159, 160],
  'runs with gaps between': () => [0, 1, 2, 4, 5, 7, 30, 31, 33, 34, 35, 1999],
  'out of order': () => [12, 11, 10, 40, 39, 41, 42, 1999, 1998],
  'one cell': () => [1234],
  'every other cell': () => Array.from({ length: 1000 }, (_, k) => 2 * k),
};

describe('paintCells', () => {
  for (const [name, list] of Object.entries(Cases)) {
    it(`paints each cell as its own look: ${name}`, () => {
      const keys = screenKeys();
      const cells = list();
      const got = new Uint32Array(720 * 400).fill(0xdeadbeef);
      const want = new Uint32Array(720 * 400).fill(0xdeadbeef);
      paintCells(got, keys, cells, font, colours);
      for (const i of cells) expectedCell(want, keys, i);
      const wrong = [];
      for (let p = 0; p < want.length && wrong.length < 5; p++) {
        if (got[p] !== want[p]) wrong.push(`pixel ${p % 720},${Math.floor(p / 720)}: ${got[p].toString(16)} not ${want[p].toString(16)}`);
      }
      assert.deepEqual(wrong, []);
    });
  }
});
