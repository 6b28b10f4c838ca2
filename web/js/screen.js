// The screen: 80x25 cells of 9x16 pixels drawn on the canvas from the module's screen memory
// (character and attribute bytes), the cursor and the blink, the text-mode mouse pointer, the
// text copy for screen readers, and the canvas's size in the page (layoutFor).
//
// A frame draws only the cells whose look changed. The cursor and blinking text follow one
// frame counter at the VGA's 70 Hz: the cursor toggles every 8 frames, blinking text every 16,
// and their timer redraws just those cells. The cursor lies on a canvas of one cell over the
// screen's (cursor-cell.js), so its blink leaves the screen's canvas alone. A hidden page draws
// nothing; the first frame once it shows again brings the canvas up to date.
import { placeCanvas } from './fit.js';
import { CursorFrames, FrameMs, TextFrames, frameAt } from './frames.js';
import { CellHeight, CellWidth, Columns, Height, Rows, Width } from './layout.js';
import { afterFirstFrame, composeAhead, putAhead } from './first-frame.js';
import { cellKey, paintCells } from './paint.js';
import { CellPutter } from './put-cells.js';
import { CursorCell, cursorLines, cursorLook } from './cursor-cell.js';
import { TextCopy } from './text.js';

export { CellHeight, CellWidth, Columns, Height, Rows, Width };
// More runs of changed cells than this are put on the canvas as one band of rows.
const MostRuns = 4;

const AllCells = Array.from({ length: Columns * Rows }, (_, i) => i);

export class Screen {
  // hooks: onDrawn(moment, whether the canvas was drawn) after each frame; layOut() when a
  // frame is to be drawn and the canvas has not been fitted yet (the page's fit).
  constructor(canvas, screenText, hooks) {
    this.canvas = canvas;
    this.screenText = screenText;
    this.textCopy = new TextCopy(screenText);
    this.onDrawn = hooks.onDrawn;
    this.layOut = hooks.layOut;
    // The cells are drawn at one pixel a font pixel on the source canvas, then copied to the
    // page's canvas at a whole multiple (fit).
    this.source = document.createElement('canvas');
    this.source.width = Width;
    this.source.height = Height;
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.context = canvas.getContext('2d', { alpha: false });
    this.putter = new CellPutter(this.context, Width); // a few cells: straight onto the canvas
    this.cursorView = new CursorCell(canvas);
    this.multiple = 1; // device pixels a font pixel on the page's canvas
    this.layout = null; // the last fit: { scale, multiple, ratio, left, top, width, height }
    this.image = this.sourceContext.createImageData(Width, Height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.memory = null;
    this.font = null; // 256 glyphs x 16 rows
    this.colours = null; // the 16 colours as little-endian RGBA words
    this.glyphs = null; // code point of each code page 437 byte
    // The program's screen: cells, cursor type and place, and the cursor's scan lines in the
    // cell as the VGA draws that type (none when firstLine > lastLine).
    this.view = { screen: 0, cursorStart: 0x20, cursorEnd: 0, column: 1, row: 1, firstLine: 1, lastLine: 0 };
    this.mouseShown = false;
    this.pointerCell = null; // [column, row] from 0 while the pointer is over the screen
    this.ended = false; // the run is over: no cursor
    this.drawn = new Int32Array(Columns * Rows).fill(-1); // what each cell shows
    this.drawnChars = new Int16Array(Columns * Rows).fill(-1);
    this.shownBytes = new Uint8Array(Columns * Rows * 2); // screen memory as the last frame read it
    this.frameRequested = false;
    this.animationFrame = 0;
    this.composeNeeded = true; // screen memory, the cursor or the pointer may have changed
    this.stale = false; // a change came while the page was hidden
    this.blinkCells = []; // the cells with blinking text, as the last full frame found them
    this.cursorCell = -1;
    this.blinkTimer = null;
    this.frames = 0;
    this.composedFrames = 0; // the frames that read screen memory (not the blink's)
    this.draw = this.draw.bind(this);
    this.blink = this.blink.bind(this);
    this.drawHidden = this.drawHidden.bind(this);
    this.ahead = false; // the first frame's image made before its animation frame came
  }

  // The palette as the module hands it over (0xRRGGBB words).
  setPalette(rgbWords) {
    this.colours = Array.from(rgbWords, (rgb) =>
      (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
  }

  // The module's new screen; returns whether the pointer's visibility changed.
  present(screen, cursorStart, cursorEnd, column, row, shown, firstLine, lastLine) {
    const view = this.view;
    const same = (this.frameRequested && this.composeNeeded) || (screen === view.screen &&
      cursorStart === view.cursorStart && cursorEnd === view.cursorEnd && column === view.column &&
      row === view.row && (shown !== 0) === this.mouseShown && this.sameCells(screen));
    view.screen = screen;
    view.cursorStart = cursorStart;
    view.cursorEnd = cursorEnd;
    view.column = column;
    view.row = row;
    view.firstLine = firstLine;
    view.lastLine = lastLine;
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

  // A frame for a change of the screen, the cursor or the pointer.
  requestFrame() {
    this.composeNeeded = true;
    this.scheduleFrame();
  }

  scheduleFrame() {
    if (this.frameRequested) {
      return;
    }
    this.frameRequested = true;
    if (!this.layout && !document.hidden) {
      this.layOut(); // the first frame's canvas sized now, while that frame is waited for
      queueMicrotask(() => composeAhead(this)); // and its cells once the program waits
    }
    if (document.hidden) {
      // No animation frames come to a hidden page: only the text copy follows the screen.
      setTimeout(this.drawHidden, 0);
    } else {
      this.animationFrame = requestAnimationFrame(this.draw);
    }
  }

  // The page was hidden: the frame asked for will not come, and the blink stops.
  onHidden() {
    clearTimeout(this.blinkTimer);
    this.blinkTimer = null;
    if (this.frameRequested) {
      cancelAnimationFrame(this.animationFrame);
      this.frameRequested = false;
      this.scheduleFrame();
    }
  }

  // The page shows again: one frame brings the canvas up to date, and the blink goes on.
  onShown() {
    if (this.stale || this.composeNeeded) {
      this.requestFrame();
    } else {
      this.armBlink(performance.now());
    }
  }

  drawHidden() {
    this.frameRequested = false;
    if (!document.hidden) {
      this.scheduleFrame(); // shown again before this ran
      return;
    }
    if (!this.view.screen || !this.memory) {
      return;
    }
    this.stale = true;
    const cells = new Uint8Array(this.memory.buffer, this.view.screen, Columns * Rows * 2);
    this.updateText(cells);
    this.onDrawn(performance.now(), false);
  }

  // Draws the cells of the list whose look changed, and with put puts only those on the canvases.
  drawCells(cells, list, frame, pointer, put = true) {
    const runs = []; // [first, last] cell indices of neighbouring changed cells in a row
    const changed = [];
    for (const i of list) {
      const key = cellKey(cells, i, frame, pointer);
      if (this.drawn[i] === key) {
        continue;
      }
      this.drawn[i] = key;
      changed.push(i);
      const run = runs[runs.length - 1];
      if (run && run[1] === i - 1 && i % Columns !== 0) {
        run[1] = i;
      } else {
        runs.push([i, i]);
      }
    }
    paintCells(this.pixels, this.drawn, changed, this.font, this.colours);
    if (runs.length > MostRuns && put) {
      const top = Math.floor(Math.min(...runs.map((r) => r[0])) / Columns) * CellHeight;
      const bottom = (Math.floor(Math.max(...runs.map((r) => r[1])) / Columns) + 1) * CellHeight;
      this.copyRect(0, top, Width, bottom - top);
    } else if (put) {
      for (const [first, last] of runs) {
        this.putter.fill(this.pixels, (first % Columns) * CellWidth, Math.floor(first / Columns) * CellHeight, (last - first + 1) * CellWidth, CellHeight, this.multiple);
      }
    }
  }

  draw() {
    this.frameRequested = false;
    const view = this.view;
    if (!view.screen || !this.memory) {
      return;
    }
    if (document.hidden) {
      this.drawHidden();
      return;
    }
    const now = performance.now();
    if (!this.layout) {
      this.layOut(); // the first frame: the canvas gets its size in the page
    }
    if (!putAhead(this)) {
      this.compose(now, true);
    }
    this.showCursor(now);
    if (this.frames > 1) {
      this.onDrawn(now, true);
    } else {
      afterFirstFrame(this, now);
    }
  }

  // The cells onto the image (all that screen memory changed, or the blink's), with put onto the canvas.
  compose(now, put) {
    const view = this.view;
    const cells = new Uint8Array(this.memory.buffer, view.screen, Columns * Rows * 2);
    const frame = frameAt(now);
    const cursor = cursorLines(this);
    const pointer = this.mouseShown && this.pointerCell ? this.pointerCell[1] * Columns + this.pointerCell[0] : -1;
    const composed = this.composeNeeded || this.stale;
    if (composed) {
      // Every cell: what changed in screen memory, the cursor's and the pointer's cells.
      this.composeNeeded = false;
      this.stale = false;
      this.composedFrames++;
      this.shownBytes.set(cells);
      this.cursorCell = cursor ? (view.row - 1) * Columns + (view.column - 1) : -1;
      this.blinkCells = [];
      let textChanged = false;
      for (let i = 0; i < Columns * Rows; i++) {
        if (cells[2 * i] !== this.drawnChars[i]) {
          this.drawnChars[i] = cells[2 * i];
          textChanged = true;
        }
        if (cells[2 * i + 1] & 0x80) {
          this.blinkCells.push(i);
        }
      }
      this.drawCells(cells, AllCells, frame, pointer, put);
      if (textChanged && this.frames > 0) {
        this.updateText(cells);
      }
    } else if (this.blinkCells.length) {
      // The blink: the blinking text only (the cursor has a canvas of its own).
      this.drawCells(cells, this.blinkCells, frame, pointer, put);
    }
  }

  // The next moment the cursor or the blinking text toggles, if either shows.
  armBlink(now) {
    clearTimeout(this.blinkTimer);
    this.blinkTimer = null;
    const period = cursorLines(this) !== null && this.cursorCell >= 0 ? CursorFrames : this.blinkCells.length ? TextFrames : 0;
    if (!period || document.hidden) {
      return;
    }
    const next = (Math.floor(frameAt(now) / period) + 1) * period * FrameMs;
    this.blinkTimer = setTimeout(this.blink, Math.max(0, Math.ceil(next - performance.now())) + 1);
  }

  blink() {
    this.blinkTimer = null;
    if (this.frameRequested || this.composeNeeded || this.stale || this.blinkCells.length || document.hidden) {
      this.scheduleFrame(); // the screen's canvas too: at the next animation frame
      return;
    }
    // The cursor alone, drawn now: the change of its canvas brings the browser's next frame.
    const now = performance.now();
    this.showCursor(now);
    this.onDrawn(now, true);
  }

  // The cursor's canvas as the moment shows it, and the timer of its next toggle.
  showCursor(now) {
    this.cursorView.show(cursorLook(this, frameAt(now)));
    this.frames++;
    this.armBlink(now);
  }

  updateText(cells) {
    this.textCopy.update(cells, this.glyphs);
  }

  // The screen's bytes as the module holds them now (4000: character, attribute), or null.
  cells() {
    const bytes = this.bytes();
    return bytes && Array.from(bytes);
  }

  // The same bytes as a view of the module's memory (read at once: the memory may grow).
  bytes() {
    return this.memory && this.view.screen ? new Uint8Array(this.memory.buffer, this.view.screen, 4000) : null;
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

  // The source canvas as the page's canvas shows it (without the cursor), for the magnified view.
  sourceCanvas() {
    this.putter.catchUp(this.sourceContext, this.image);
    return this.source;
  }

  // A rectangle of the image (pixels) onto the source canvas and from there onto the page's
  // canvas, each pixel a square of whole device pixels.
  copyRect(x, y, width, height) {
    const k = this.multiple;
    this.sourceContext.putImageData(this.image, 0, 0, x, y, width, height);
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.source, x, y, width, height, x * k, y * k, width * k, height * k);
  }

  // Sizes the screen to the room its frame leaves it (fit.js); the canvas is drawn again at
  // a new multiple.
  fit(wholeOnly) {
    this.layout = placeCanvas(this.canvas, wholeOnly);
    const multiple = this.layout ? this.layout.multiple : this.multiple;
    if (this.layout && (multiple !== this.multiple || this.canvas.width !== Width * multiple)) {
      this.multiple = multiple;
      this.canvas.width = Width * multiple;
      this.canvas.height = Height * multiple;
      if (this.frames > 0) {
        this.copyRect(0, 0, Width, Height); // before the first frame there is nothing to copy
      }
    }
    this.cursorView.fit(this.layout, this.multiple);
  }
}
