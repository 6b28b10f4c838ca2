// The cells' pixels in the screen's image, from each cell's look (the key of screen.js's
// cellKey: character, attribute, the cursor's scan lines): all of a frame's changed cells in
// one pass, in one function whose loops the engine optimizes while they run, so that the
// first frame's 2000 cells cost little though nothing has warmed up before them.
import { CellHeight, CellWidth, Columns, Width } from './layout.js';

// pixels: the image as RGBA words; keys: each cell's look; list: the cells to paint; font:
// 256 glyphs of CellHeight rows; colours: the 16 colours as RGBA words.
export function paintCells(pixels, keys, list, font, colours) {
  for (let n = 0; n < list.length; n++) {
    const i = list[n];
    const key = keys[i];
    const ch = key & 0xff;
    const attr = (key >> 8) & 0xff;
    const fg = colours[attr & 0x0f];
    const bg = colours[(attr >> 4) & 0x07];
    // Line-drawing characters carry their eighth column into the ninth.
    const ninth = ch >= 0xc0 && ch <= 0xdf ? 1 : 0;
    // The cursor's scan lines, if it shows in the cell, are lit whole.
    const first = key & 0x10000 ? (key >> 20) & 0x1f : CellHeight;
    const last = (key >> 25) & 0x1f;
    let p = Math.floor(i / Columns) * CellHeight * Width + (i % Columns) * CellWidth;
    for (let y = 0; y < CellHeight; y++, p += Width) {
      const row = font[ch * CellHeight + y];
      const bits = y >= first && y <= last ? 0x1ff : (row << 1) | (row & ninth);
      for (let x = 0; x < CellWidth; x++) {
        pixels[p + x] = (bits >> (8 - x)) & 1 ? fg : bg;
      }
    }
  }
}
