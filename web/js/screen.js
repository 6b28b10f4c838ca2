// The screen: 80x25 cells of 9x16 pixels drawn on the canvas from the module's screen memory
// (character and attribute bytes), the cursor and the blink, the text-mode mouse pointer, the
// text copy for screen readers, and the canvas's size in the page.
export const Columns = 80;
export const Rows = 25;
export const CellWidth = 9;
export const CellHeight = 16;
export const Width = Columns * CellWidth;
export const Height = Rows * CellHeight;
const CursorBlinkMs = 233;

export class Screen {
  constructor(canvas, screenText, onDrawn) {
    this.canvas = canvas;
    this.screenText = screenText;
    this.onDrawn = onDrawn; // after each frame: (moment of the frame)
    // The cells are drawn at one pixel a font pixel on the source canvas, then copied to the
    // page's canvas at a whole multiple (fit).
    this.source = document.createElement('canvas');
    this.source.width = Width;
    this.source.height = Height;
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.context = canvas.getContext('2d', { alpha: false });
    this.multiple = 1; // device pixels a font pixel on the page's canvas
    this.layout = null; // the last fit: { scale, multiple, ratio, left, top, width, height }
    this.image = this.sourceContext.createImageData(Width, Height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.memory = null;
    this.font = null; // 256 glyphs x 16 rows
    this.colours = null; // the 16 colours as little-endian RGBA words
    this.glyphs = null; // code point of each code page 437 byte
    this.view = { screen: 0, cursorStart: 0x20, cursorEnd: 0, column: 1, row: 1 };
    this.mouseShown = false;
    this.pointerCell = null; // [column, row] from 0 while the pointer is over the screen
    this.ended = false; // the run is over: no cursor
    this.drawn = new Int32Array(Columns * Rows).fill(-1); // what each cell shows
    this.drawnChars = new Int16Array(Columns * Rows).fill(-1);
    this.shownBytes = new Uint8Array(Columns * Rows * 2); // screen memory as the last frame read it
    this.drawnText = '';
    this.frameRequested = false;
    this.blinkTimer = null;
    this.frames = 0;
    this.draw = this.draw.bind(this);
    this.requestFrame = this.requestFrame.bind(this);
  }

  // The palette as the module hands it over (0xRRGGBB words).
  setPalette(rgbWords) {
    this.colours = Array.from(rgbWords, (rgb) =>
      (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
  }

  // The module's new screen; returns whether the pointer's visibility changed.
  present(screen, cursorStart, cursorEnd, column, row, shown) {
    const view = this.view;
    const same = this.frameRequested || (screen === view.screen && cursorStart === view.cursorStart &&
      cursorEnd === view.cursorEnd && column === view.column && row === view.row &&
      (shown !== 0) === this.mouseShown && this.sameCells(screen));
    view.screen = screen;
    view.cursorStart = cursorStart;
    view.cursorEnd = cursorEnd;
    view.column = column;
    view.row = row;
    const toggled = this.mouseShown !== (shown !== 0);
    this.mouseShown = shown !== 0;
    if (!same) {
      this.requestFrame(); // else the screen shows it already: no frame to make
    }
    return toggled;
  }

  // Whether screen memory holds what the last frame showed.
  sameCells(screen) {
    const now = new Uint8Array(this.memory.buffer, screen, Columns * Rows * 2);
    for (let i = 0; i < now.length; i++) {
      if (now[i] !== this.shownBytes[i]) {
        return false;
      }
    }
    return true;
  }

  requestFrame() {
    if (!this.frameRequested) {
      this.frameRequested = true;
      // A hidden page makes no animation frames: its screen is still kept (and its text copy).
      if (document.hidden) {
        setTimeout(this.draw, 0);
      } else {
        requestAnimationFrame(this.draw);
      }
    }
  }

  // The page was hidden with a frame asked for: the animation frame will not come.
  onHidden() {
    if (this.frameRequested) {
      setTimeout(this.draw, 0);
    }
  }

  cursorRows() {
    // Scan lines of the 8-line cell the cursor service counts in, on the 16-line cell.
    const start = this.view.cursorStart & 0x1f;
    const end = Math.min(this.view.cursorEnd & 0x1f, 7);
    return start <= end ? [start * 2, end * 2 + 1] : null;
  }

  drawCell(index, ch, attr, withCursor, cursor) {
    const x0 = (index % Columns) * CellWidth;
    const y0 = Math.floor(index / Columns) * CellHeight;
    const fg = this.colours[attr & 0x0f];
    const bg = this.colours[(attr >> 4) & 0x07];
    const lineChar = ch >= 0xc0 && ch <= 0xdf;
    const pixels = this.pixels;
    let p = y0 * Width + x0;
    for (let y = 0; y < CellHeight; y++, p += Width) {
      let bits = this.font[ch * 16 + y];
      if (withCursor && y >= cursor[0] && y <= cursor[1]) {
        bits = 0x1ff;
      } else {
        bits = (bits << 1) | (lineChar ? bits & 1 : 0);
      }
      for (let x = 0; x < CellWidth; x++) {
        pixels[p + x] = (bits >> (8 - x)) & 1 ? fg : bg;
      }
    }
  }

  draw() {
    this.frameRequested = false;
    const view = this.view;
    if (!view.screen || !this.memory) {
      return;
    }
    const cells = new Uint8Array(this.memory.buffer, view.screen, Columns * Rows * 2);
    this.shownBytes.set(cells);
    const now = performance.now();
    const cursorOn = Math.floor(now / CursorBlinkMs) % 2 === 0;
    const textOn = Math.floor(now / (2 * CursorBlinkMs)) % 2 === 0;
    const cursor = (view.cursorStart & 0x20) === 0 && !this.ended ? this.cursorRows() : null;
    const cursorCell = cursor ? (view.row - 1) * Columns + (view.column - 1) : -1;
    const pointer = this.mouseShown && this.pointerCell ? this.pointerCell[1] * Columns + this.pointerCell[0] : -1;
    let blinking = cursor !== null;
    let first = -1;
    let last = -1;
    let textChanged = false;
    for (let i = 0; i < Columns * Rows; i++) {
      let ch = cells[2 * i];
      let attr = cells[2 * i + 1];
      if (ch !== this.drawnChars[i]) {
        this.drawnChars[i] = ch;
        textChanged = true;
      }
      if (attr & 0x80) {
        blinking = true;
        if (!textOn) {
          ch = 0x20; // the blinking foreground is off: the background shows
        }
        attr &= 0x7f;
      }
      if (i === pointer) {
        attr = (attr & 0x77) ^ 0x77; // the text-mode pointer inverts its cell
      }
      const withCursor = i === cursorCell && cursorOn;
      const key = (withCursor ? 0x10000 | (cursor[0] << 20) | (cursor[1] << 25) : 0) | (attr << 8) | ch;
      if (this.drawn[i] !== key) {
        this.drawn[i] = key;
        this.drawCell(i, ch, attr, withCursor, cursor);
        first = first < 0 ? i : first;
        last = i;
      }
    }
    if (first >= 0) {
      // The rows of cells that changed.
      const top = Math.floor(first / Columns) * CellHeight;
      const bottom = (Math.floor(last / Columns) + 1) * CellHeight;
      this.sourceContext.putImageData(this.image, 0, 0, 0, top, Width, bottom - top);
      this.copyRows(top, bottom);
    }
    if (textChanged || this.frames === 0) {
      this.updateText(cells);
    }
    this.frames++;
    clearTimeout(this.blinkTimer);
    this.blinkTimer = blinking ? setTimeout(this.requestFrame, CursorBlinkMs - (now % CursorBlinkMs) + 1) : null;
    this.onDrawn(now);
  }

  updateText(cells) {
    const lines = [];
    for (let r = 0; r < Rows; r++) {
      let line = '';
      for (let c = 0; c < Columns; c++) {
        const b = cells[2 * (r * Columns + c)];
        line += b === 0 || b === 0xff ? ' ' : String.fromCodePoint(this.glyphs[b]);
      }
      lines.push(line.replace(/\s+$/, ''));
    }
    const text = lines.join('\n');
    if (text !== this.drawnText) {
      this.drawnText = text;
      this.screenText.textContent = text;
    }
  }

  // The screen's bytes as the module holds them now (4000: character, attribute), or null.
  cells() {
    return this.memory && this.view.screen ? Array.from(new Uint8Array(this.memory.buffer, this.view.screen, 4000)) : null;
  }

  // The cell under a point of the page, clamped to the screen: [column, row] from 0.
  cellAt(clientX, clientY) {
    const box = this.canvas.getBoundingClientRect();
    const column = Math.min(Columns - 1, Math.max(0, Math.floor(((clientX - box.left) / box.width) * Columns)));
    const row = Math.min(Rows - 1, Math.max(0, Math.floor(((clientY - box.top) / box.height) * Rows)));
    return [column, row];
  }

  // The pointer moved to a cell (null: off the screen); redrawn when the pointer shows.
  pointAt(cell) {
    const old = this.pointerCell;
    const moved = !old !== !cell || (cell && (old[0] !== cell[0] || old[1] !== cell[1]));
    this.pointerCell = cell;
    if (moved && this.mouseShown) {
      this.requestFrame();
    }
  }

  // Source rows top..bottom (pixels) onto the page's canvas, each pixel a square of whole
  // device pixels.
  copyRows(top, bottom) {
    const k = this.multiple;
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.source, 0, top, Width, bottom - top, 0, top * k, Width * k, (bottom - top) * k);
  }

  // Sizes the screen to the room its frame leaves it, whole. At a whole number of device
  // pixels a font pixel it is drawn 1:1, crisp; between whole multiples (unless wholeOnly) it
  // is drawn at the next whole multiple and the browser scales the last step smoothly, so
  // every font pixel keeps its size within one device pixel. The size and the place are in
  // whole device pixels at every pixel ratio.
  fit(wholeOnly) {
    const ratio = window.devicePixelRatio || 1;
    const frame = this.canvas.parentElement.getBoundingClientRect();
    const roomWidth = Math.floor(frame.width * ratio);
    const roomHeight = Math.floor(frame.height * ratio);
    let scale = Math.min(roomWidth / Width, roomHeight / Height);
    if (wholeOnly && scale >= 1) {
      scale = Math.floor(scale);
    }
    if (!(scale > 0)) {
      return; // the frame is not laid out (a hidden page)
    }
    const multiple = Math.max(1, Math.ceil(scale - 1e-6));
    const whole = Math.abs(scale - multiple) < 1e-6;
    const width = whole ? Width * multiple : Math.min(roomWidth, Math.round(Width * scale));
    const height = whole ? Height * multiple : Math.min(roomHeight, Math.round(Height * scale));
    // Centred, the corner on a device pixel of the window.
    const left = Math.round(frame.left * ratio + (roomWidth - width) / 2) / ratio - frame.left;
    const top = Math.round(frame.top * ratio + (roomHeight - height) / 2) / ratio - frame.top;
    const style = this.canvas.style;
    style.width = `${width / ratio}px`;
    style.height = `${height / ratio}px`;
    style.left = `${left}px`;
    style.top = `${top}px`;
    style.imageRendering = whole ? 'pixelated' : 'auto';
    if (multiple !== this.multiple || this.canvas.width !== Width * multiple) {
      this.multiple = multiple;
      this.canvas.width = Width * multiple;
      this.canvas.height = Height * multiple;
      this.copyRows(0, Height);
    }
    this.layout = { scale, multiple, ratio, whole, width, height };
  }
}
