// A few cells drawn straight onto the page's canvas as filled rectangles, at the canvas's
// whole multiple: no copy through another canvas, no image put, no scaled drawImage. The
// cursor's blink and the clock's seconds are each a cell or a few, for which this cost least
// of the ways measured (docs/performance.md), in Firefox above all.
export class CellPutter {
  constructor(context, imageWidth) {
    this.context = context;
    this.imageWidth = imageWidth;
    this.behind = null; // [x0, y0, x1, y1]: what was filled since the last catchUp
  }

  // Puts what was filled since the last call from the image onto another context (the source
  // canvas the image's pixels go to at one device pixel a pixel).
  catchUp(context, image) {
    const b = this.behind;
    if (b) {
      this.behind = null;
      context.putImageData(image, 0, 0, b[0], b[1], b[2] - b[0], b[3] - b[1]);
    }
  }

  // pixels: the screen's image as RGBA words; x, y, width, height: a rectangle of it; k:
  // device pixels a font pixel on the canvas. The rectangle is filled with its commonest
  // colour, then each other colour's runs of a row on it, a run that continues one of the row
  // above (same place, same colour) growing that one downwards. Each colour is set once: a
  // change of the fill style costs a browser more than a rectangle.
  fill(pixels, x, y, width, height, k) {
    const g = this.context;
    const b = this.behind;
    this.behind = b ? [Math.min(b[0], x), Math.min(b[1], y), Math.max(b[2], x + width), Math.max(b[3], y + height)] : [x, y, x + width, y + height];
    const counts = new Map();
    for (let row = 0; row < height; row++) {
      const from = (y + row) * this.imageWidth + x;
      for (let column = 0; column < width; column++) {
        const colour = pixels[from + column];
        counts.set(colour, (counts.get(colour) || 0) + 1);
      }
    }
    let ground = 0;
    let most = -1;
    for (const [colour, count] of counts) {
      if (count > most) {
        ground = colour;
        most = count;
      }
    }
    g.fillStyle = cssColour(ground);
    g.fillRect(x * k, y * k, width * k, height * k);
    const rects = new Map(); // colour -> [x0, y0, x1, y1] in image pixels
    let open = []; // runs of the row above: { x0, x1, colour, y0 }
    const close = (run, y1) => {
      if (!rects.has(run.colour)) rects.set(run.colour, []);
      rects.get(run.colour).push([run.x0, run.y0, run.x1, y1]);
    };
    for (let row = 0; row <= height; row++) {
      const runs = [];
      if (row < height) {
        const from = (y + row) * this.imageWidth + x;
        for (let column = 0; column < width;) {
          const colour = pixels[from + column];
          let end = column + 1;
          while (end < width && pixels[from + end] === colour) end++;
          if (colour !== ground) {
            runs.push({ x0: column, x1: end, colour, y0: row });
          }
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
        if (!o.kept) close(o, row);
        o.kept = false;
      }
      open = next;
    }
    for (const [colour, list] of rects) {
      g.fillStyle = cssColour(colour);
      for (const [x0, y0, x1, y1] of list) {
        g.fillRect((x + x0) * k, (y + y0) * k, (x1 - x0) * k, (y1 - y0) * k);
      }
    }
  }
}

// An RGBA word of the image (little-endian: red in the low byte) as a CSS colour.
export const cssColour = (word) => `#${((word & 0xff) << 16 | (word & 0xff00) | ((word >> 16) & 0xff)).toString(16).padStart(6, '0')}`;
