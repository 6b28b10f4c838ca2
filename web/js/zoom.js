// The magnified view of an upright phone: the rows being worked on (the window that opened
// last, else the cursor's box or the cursor) drawn with cells of at least MinCell CSS px, on
// a canvas as wide as the screen's frame, above the whole screen, in as many rows as the room
// it has holds. With the phone's keyboard
// open there is room for one of them only: the view, or the whole screen (its button, one tap,
// changes which). Elsewhere the view is off unless its button turns it on.
//
// The view copies its part of the screen's source canvas (one font pixel a pixel) at a whole
// number of device pixels a font pixel, and the browser scales the last step, as the screen
// does between whole multiples; the cursor, which has a canvas of its own over the screen, is
// lit on the view where it shows.
import { CellHeight, CellWidth, Columns, Rows } from './screen.js';
import { cssColour } from './put-cells.js';

export const MinCell = 7.2; // CSS px of a magnified cell's width, at least
const Margin = 6; // cells kept between the cursor and the far edge of the view

export const clamp = (v, low, high) => Math.max(low, Math.min(high, v));

// The part shown: { column, row, columns, rows } (from 0) for a focus { top, left, bottom,
// right } (cells, from 0; null: the screen's middle) and the cursor ({ row, column } from 0, or
// null) in a view of columns x rows cells.
export function regionFor(focus, cursor, columns, rows) {
  const span = (first, last, size, total, at) => {
    if (last - first + 1 <= size) {
      return clamp(Math.round((first + last + 1 - size) / 2), 0, total - size);
    }
    // Larger than the view: from its start, moved on as far as the cursor (when it is inside)
    // needs to stay a few cells from the view's far edge.
    const start = at !== null && at >= first && at <= last ? Math.max(first, at - size + Margin + 1) : first;
    return clamp(start, 0, total - size);
  };
  const box = focus || (cursor ? { top: cursor.row, bottom: cursor.row, left: cursor.column, right: cursor.column } : { top: 0, bottom: Rows - 1, left: 0, right: Columns - 1 });
  return {
    row: span(box.top, box.bottom, rows, Rows, cursor ? cursor.row : null),
    column: span(box.left, box.right, columns, Columns, cursor ? cursor.column : null),
    columns,
    rows,
  };
}

export class Zoom {
  constructor(box, canvas, button, screen) {
    this.box = box;
    this.canvas = canvas;
    this.button = button;
    this.screen = screen;
    this.context = canvas.getContext('2d', { alpha: false });
    this.on = false;
    this.focus = null;
    this.region = null;
    this.size = null; // { columns, rows, multiple, cell }
    button.parentElement.append(button); // after the on-screen keys
    button.addEventListener('click', () => this.set(!this.on));
  }

  setDefault(upright) {
    this.set(upright);
  }

  set(on) {
    this.on = on;
    document.documentElement.classList.toggle('zoomed', on);
    this.button.setAttribute('aria-pressed', String(on));
    this.button.textContent = on ? 'Lupa: sí' : 'Lupa: no';
    this.fit();
  }

  // The view's size from the room its box has.
  fit() {
    this.box.hidden = !this.on;
    if (!this.on) {
      this.size = null;
      return;
    }
    const room = this.box.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const columns = clamp(Math.floor(room.width / MinCell), 1, Columns);
    const cell = room.width / columns; // CSS px a cell's width
    const scale = cell / CellWidth; // CSS px a font pixel
    const rows = clamp(Math.floor((room.height - 4) / (CellHeight * scale)), 1, Rows);
    const multiple = Math.max(1, Math.ceil(scale * ratio - 1e-6));
    this.size = { columns, rows, multiple, cell, scale };
    this.canvas.width = columns * CellWidth * multiple;
    this.canvas.height = rows * CellHeight * multiple;
    this.canvas.style.width = `${columns * cell}px`;
    this.canvas.style.height = `${rows * CellHeight * scale}px`;
    this.draw();
  }

  // What to follow: the box the reader last spoke of (null: the cursor).
  follow(focus) {
    this.focus = focus;
    this.draw();
  }

  draw() {
    if (!this.on || !this.size || !this.screen.frames) {
      return;
    }
    const view = this.screen.view;
    const cursor = (view.cursorStart & 0x20) === 0 ? { row: view.row - 1, column: view.column - 1 } : null;
    const { columns, rows, multiple } = this.size;
    const region = regionFor(this.focus, cursor, columns, rows);
    this.region = region;
    const g = this.context;
    g.imageSmoothingEnabled = false;
    g.drawImage(this.screen.sourceCanvas(), region.column * CellWidth, region.row * CellHeight, columns * CellWidth, rows * CellHeight,
      0, 0, columns * CellWidth * multiple, rows * CellHeight * multiple);
    const lit = this.screen.cursorView.look;
    const column = lit ? (lit.cell % Columns) - region.column : -1;
    const row = lit ? Math.floor(lit.cell / Columns) - region.row : -1;
    if (column >= 0 && column < columns && row >= 0 && row < rows) {
      g.fillStyle = cssColour(lit.colour);
      g.fillRect(column * CellWidth * multiple, (row * CellHeight + lit.first) * multiple, CellWidth * multiple, (lit.last - lit.first + 1) * multiple);
    }
  }

  state() {
    return { on: this.on, size: this.size, region: this.region, box: this.canvas.getBoundingClientRect().toJSON() };
  }
}
