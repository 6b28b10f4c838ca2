// A few cells drawn straight onto the page's canvas as filled rectangles, at the canvas's
// whole multiple: no copy through another canvas, no image put, no scaled drawImage. The
// cursor's blink and the clock's seconds are each a cell or a few, for which this cost least
// of the ways measured (docs/performance.md), in Firefox above all.
export class CellPutter {
  constructor(context, imageWidth) {
    this.context = context;
    this.imageWidth = imageWidth;
  }

  // pixels: the screen's image as RGBA words; x, y, width, height: a rectangle of it; k:
  // device pixels a font pixel on the canvas. Each row's runs of one colour are filled, a run
  // that continues one of the row above (same place, same colour) growing that one downwards.
  fill(pixels, x, y, width, height, k) {
    const g = this.context;
    let open = []; // runs of the row above: { x0, x1, colour, y0 }
    const flush = (run, y1) => {
      g.fillStyle = cssColour(run.colour);
      g.fillRect((x + run.x0) * k, (y + run.y0) * k, (run.x1 - run.x0) * k, (y1 - run.y0) * k);
    };
    for (let row = 0; row <= height; row++) {
      const runs = [];
      if (row < height) {
        const from = (y + row) * this.imageWidth + x;
        for (let column = 0; column < width;) {
          const colour = pixels[from + column];
          let end = column + 1;
          while (end < width && pixels[from + end] === colour) end++;
          runs.push({ x0: column, x1: end, colour, y0: row });
          column = end;
        }
      }
      const next = [];
      for (const run of runs) {
        const above = open.find((o) => o.x0 === run.x0 && o.x1 === run.x1 && o.colour === run.colour);
        if (above) {
          above.kept = true;
          next.push(above);
        } else {
          next.push(run);
        }
      }
      for (const o of open) {
        if (!o.kept) flush(o, row);
        o.kept = false;
      }
      open = next;
    }
  }
}

// An RGBA word of the image (little-endian: red in the low byte) as a CSS colour.
const cssColour = (word) => `#${((word & 0xff) << 16 | (word & 0xff00) | ((word >> 16) & 0xff)).toString(16).padStart(6, '0')}`;
