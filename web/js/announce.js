// What a screen reader is told: when the program waits for a key, the words that appeared on
// the screen since the last wait (a window, an error message, a result, a help page), row by
// row in reading order, without frame and shade characters, in a polite live region.
import { Columns, Rows } from './screen.js';

// Box drawing (frames) and block elements (shades, shadows) say nothing.
const Drawing = /[\u2500-\u259f]/g;
const ClockRow = Rows - 1;
const ClockColumns = [70, 77]; // columns 71 to 78, from 0

export class Announcer {
  constructor(region) {
    this.region = region;
    this.seen = null; // the characters at the last wait
  }

  // cells: the screen's 4000 bytes; glyphs: the code point of each byte; cursorRow from 1.
  update(cells, glyphs, cursorRow) {
    const chars = new Uint8Array(Columns * Rows);
    for (let i = 0; i < chars.length; i++) {
      chars[i] = cells[2 * i];
    }
    const before = this.seen;
    this.seen = chars;
    const lines = [];
    const rows = new Set();
    for (let r = 0; r < Rows; r++) {
      let first = -1;
      let last = -1;
      for (let c = 0; c < Columns; c++) {
        const i = r * Columns + c;
        const clock = r === ClockRow && c >= ClockColumns[0] && c <= ClockColumns[1];
        if (!clock && (!before || before[i] !== chars[i])) {
          first = first < 0 ? c : first;
          last = c;
        }
      }
      if (first < 0) {
        continue;
      }
      rows.add(r);
      let line = '';
      for (let c = first; c <= last; c++) {
        const b = chars[r * Columns + c];
        line += b === 0 || b === 0xff ? ' ' : String.fromCodePoint(glyphs[b]);
      }
      line = line.replace(Drawing, ' ').replace(/\s+/g, ' ').trim();
      if (line) {
        lines.push(line);
      }
    }
    // A change on the cursor's row alone is the echo of what is typed: the reader says it.
    if (lines.length === 0 || (rows.size === 1 && rows.has(cursorRow - 1))) {
      return;
    }
    this.region.textContent = lines.join('\n');
  }

  text() {
    return this.region.textContent;
  }
}
