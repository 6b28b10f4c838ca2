// The screen's characters as text: the code point of each cell's byte (code page 437), a
// blank for bytes 0 and 255; frames and shades (box drawing, block elements) say nothing to
// a screen reader.
import { Columns, Rows } from './layout.js';

export const Drawing = /[\u2500-\u259f]/g;

// The 25 rows, each an array of 80 characters.
export function screenRows(cells, glyphs) {
  const rows = [];
  for (let r = 0; r < Rows; r++) {
    rows.push(rowChars(cells, glyphs, r));
  }
  return rows;
}

function rowChars(cells, glyphs, r) {
  const row = [];
  for (let c = 0; c < Columns; c++) {
    const b = cells[2 * (r * Columns + c)];
    row.push(b === 0 || b === 0xff ? ' ' : String.fromCodePoint(glyphs[b]));
  }
  return row;
}

// One row of the text copy: without frames, shades and trailing blanks.
const rowText = (chars) => chars.join('').replace(Drawing, ' ').replace(/\s+$/, '');

// The text copy of the screen: its rows without frames, shades and trailing blanks.
export const screenText = (cells, glyphs) => screenRows(cells, glyphs).map(rowText).join('\n');

// The text copy in the page: an element whose text is screenText, one text node a row (each
// but the last ends in its line break), so a change of a few cells, the clock's second above
// all, rewrites the text of its row alone.
export class TextCopy {
  constructor(element) {
    this.element = element;
    this.nodes = null;
    this.chars = new Int16Array(Columns * Rows).fill(-1); // the bytes each row's text was made from
  }

  // cells: the screen's bytes (character, attribute); glyphs: the code point of each byte.
  update(cells, glyphs) {
    if (!this.nodes) {
      this.nodes = Array.from({ length: Rows }, () => document.createTextNode(''));
      this.element.replaceChildren(...this.nodes);
    }
    for (let r = 0; r < Rows; r++) {
      let same = true;
      for (let i = r * Columns; i < (r + 1) * Columns; i++) {
        if (this.chars[i] !== cells[2 * i]) {
          this.chars[i] = cells[2 * i];
          same = false;
        }
      }
      const text = same ? null : rowText(rowChars(cells, glyphs, r)) + (r < Rows - 1 ? '\n' : '');
      if (text !== null && text !== this.nodes[r].data) {
        this.nodes[r].data = text;
      }
    }
  }
}
