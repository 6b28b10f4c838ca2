// The text cursor on a canvas of its own, one cell in size, laid over the screen's canvas. A
// browser's cost for a change of a canvas grows with the canvas's size, not with what is drawn
// on it: so the blink changes this small canvas alone, and the screen's canvas changes only with
// the screen. The cursor is lit as the VGA lights it, its scan lines whole in the cell's
// foreground colour; when it is off, the small canvas is clear and the screen's cell shows.
import { CellHeight, CellWidth, Columns, Height, Width } from './layout.js';
import { cursorShows } from './frames.js';
import { cssColour } from './put-cells.js';

export class CursorCell {
  constructor(screenCanvas) {
    const canvas = document.createElement('canvas');
    canvas.id = 'screen-cursor';
    canvas.setAttribute('aria-hidden', 'true');
    Object.assign(canvas.style, { position: 'absolute', display: 'none', pointerEvents: 'none', left: '0px', top: '0px' });
    screenCanvas.after(canvas);
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.layout = null; // the screen's last fit
    this.multiple = 1; // device pixels a font pixel
    this.look = null; // what shows: { cell, first, last, colour (RGBA word) }, or null
    this.placed = -1; // the cell the canvas lies over
  }

  // The screen was fitted (layout as fit.js gives it, null: no room) at this multiple.
  fit(layout, multiple) {
    this.layout = layout;
    this.multiple = multiple;
    const style = this.canvas.style;
    style.display = layout ? 'block' : 'none';
    if (!layout) {
      return;
    }
    this.canvas.width = CellWidth * multiple; // which clears it
    this.canvas.height = CellHeight * multiple;
    style.width = `${(CellWidth * layout.cssWidth) / Width}px`;
    style.height = `${(CellHeight * layout.cssHeight) / Height}px`;
    style.imageRendering = layout.whole ? 'pixelated' : 'auto';
    this.placed = -1;
    const look = this.look;
    this.look = null;
    this.show(look);
  }

  // The cursor as this frame shows it (null: none, or off).
  show(look) {
    const was = this.look;
    if (was === look || (was && look && was.cell === look.cell && was.first === look.first && was.last === look.last && was.colour === look.colour)) {
      return;
    }
    this.look = look;
    if (!this.layout) {
      return;
    }
    const g = this.context;
    const k = this.multiple;
    if (was) {
      g.clearRect(0, 0, CellWidth * k, CellHeight * k);
    }
    if (!look) {
      return;
    }
    if (look.cell !== this.placed) {
      this.placed = look.cell;
      const style = this.canvas.style;
      style.left = `${this.layout.left + ((look.cell % Columns) * CellWidth * this.layout.cssWidth) / Width}px`;
      style.top = `${this.layout.top + (Math.floor(look.cell / Columns) * CellHeight * this.layout.cssHeight) / Height}px`;
    }
    g.fillStyle = cssColour(look.colour);
    g.fillRect(0, look.first * k, CellWidth * k, (look.last - look.first + 1) * k);
  }
}


// The screen's cursor scan lines ([first, last] in the cell), or null when none shows.
export function cursorLines(screen) {
  const view = screen.view;
  const shown = (view.cursorStart & 0x20) === 0 && !screen.ended && view.firstLine <= view.lastLine;
  return shown ? [view.firstLine, Math.min(view.lastLine, CellHeight - 1)] : null;
}

// The screen's cursor as frame shows it: { cell, first, last, colour }, or null (none, or off).
export function cursorLook(screen, frame) {
  const cursor = cursorLines(screen);
  const cell = screen.cursorCell;
  const on = cursor !== null && cell >= 0 && cursorShows(frame);
  return on ? { cell, first: cursor[0], last: cursor[1], colour: screen.colours[(screen.drawn[cell] >> 8) & 0x0f] } : null;
}
