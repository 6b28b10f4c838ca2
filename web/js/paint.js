// The cells' pixels in the screen's image, from each cell's look (its key: character and
// attribute as the frame shows them; the cursor has a canvas of its own): all of a frame's
// changed cells in one pass, in one function whose loops the engine optimizes while they run,
// so that the first frame's 2000 cells cost little though nothing has warmed up before them.
import { blinkingTextShows } from './frames.js';
import { CellHeight, CellWidth, Columns, Width } from './layout.js';

// The look of cell i of the screen's bytes in frame (the pointer's cell inverted): its key.
export function cellKey(cells, i, frame, pointer) {
  let ch = cells[2 * i];
  let attr = cells[2 * i + 1];
  if (attr & 0x80) {
    if (!blinkingTextShows(frame)) {
      ch = 0x20; // the blinking foreground is off: the background shows
    }
    attr &= 0x7f;
  }
  if (i === pointer) {
    attr = (attr & 0x77) ^ 0x77; // the text-mode pointer inverts its cell
  }
  return (attr << 8) | ch;
}

// pixels: the image as RGBA words; keys: each cell's look; list: the cells to paint; font:
// 256 glyphs of CellHeight rows; colours: the 16 colours as RGBA words.
// Neighbouring cells of a row with one look (a window's edge, a field, the blanks between
// words) are painted as one run: each of the first cell's pixel rows is drawn and then copied
// along the run, and a blank row is one fill, so a whole screen costs a few thousand steps
// rather than one for each of its 288 000 pixels.
export function paintCells(pixels, keys, list, font, colours) {
  for (let n = 0; n < list.length; ) {
    const i = list[n];
    const key = keys[i];
    const rowEnd = (Math.floor(i / Columns) + 1) * Columns;
    let end = n + 1;
    while (end < list.length && list[end] === i + end - n && list[end] < rowEnd && keys[list[end]] === key) {
      end++;
    }
    const width = (end - n) * CellWidth;
    const ch = key & 0xff;
    const attr = (key >> 8) & 0xff;
    const fg = colours[attr & 0x0f];
    const bg = colours[(attr >> 4) & 0x07];
    // Line-drawing characters carry their eighth column into the ninth.
    const ninth = ch >= 0xc0 && ch <= 0xdf ? 1 : 0;
    let p = Math.floor(i / Columns) * CellHeight * Width + (i % Columns) * CellWidth;
    for (let y = 0; y < CellHeight; y++, p += Width) {
      const row = font[ch * CellHeight + y];
      if (row === 0) {
        pixels.fill(bg, p, p + width);
        continue;
      }
      const bits = (row << 1) | (row & ninth);
      for (let x = 0; x < CellWidth; x++) {
        pixels[p + x] = (bits >> (8 - x)) & 1 ? fg : bg;
      }
      for (let done = CellWidth; done < width; done *= 2) {
        pixels.copyWithin(p + done, p, p + Math.min(done, width - done));
      }
    }
    n = end;
  }
}
