// The mouse over the screen: the cell under the pointer and the buttons, reported to the
// program as the mouse driver would (x 0..639, y 0..199 on the 8x8 grid of the text mode)
// while the program shows its pointer.
import { Columns, Rows } from './layout.js';

export class Pointer {
  constructor(screen, program) {
    this.screen = screen;
    this.program = program;
    this.last = null; // the last report sent
  }

  // The program showed or hid its pointer: the next report goes out even if it is the same.
  forget() {
    this.last = null;
  }

  // The cell under a point of the page, clamped to the screen: [column, row] from 0.
  cellAt(clientX, clientY) {
    const box = this.screen.canvas.getBoundingClientRect();
    const column = Math.min(Columns - 1, Math.max(0, Math.floor(((clientX - box.left) / box.width) * Columns)));
    const row = Math.min(Rows - 1, Math.max(0, Math.floor(((clientY - box.top) / box.height) * Rows)));
    return [column, row];
  }

  onEvent(e) {
    const inside = e.type !== 'pointerleave';
    const cell = inside ? this.cellAt(e.clientX, e.clientY) : null;
    this.screen.pointAt(cell);
    if (!this.screen.mouseShown || !inside) {
      return;
    }
    const buttons = (e.buttons & 1 ? 1 : 0) | (e.buttons & 2 ? 2 : 0);
    const report = [cell[0] * 8, cell[1] * 8, buttons];
    if (this.last && this.last.every((v, k) => v === report[k])) {
      return;
    }
    this.last = report;
    this.program.pushMouse(report);
  }
}
