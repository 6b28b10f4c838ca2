// The screen's characters as text: the code point of each cell's byte (code page 437), a
// blank for bytes 0 and 255; frames and shades (box drawing, block elements) say nothing to
// a screen reader.
import { Columns, Rows } from './layout.js';

export const Drawing = /[\u2500-\u259f]/g;

// The 25 rows, each an array of 80 characters.
export function screenRows(cells, glyphs) {
  const rows = [];
  for (let r = 0; r < Rows; r++) {
    const row = [];
    for (let c = 0; c < Columns; c++) {
      const b = cells[2 * (r * Columns + c)];
      row.push(b === 0 || b === 0xff ? ' ' : String.fromCodePoint(glyphs[b]));
    }
    rows.push(row);
  }
  return rows;
}

// The text copy of the screen: its rows without frames, shades and trailing blanks.
export const screenText = (cells, glyphs) =>
  screenRows(cells, glyphs).map((row) => row.join('').replace(Drawing, ' ').replace(/\s+$/, '')).join('\n');
