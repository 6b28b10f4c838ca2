// A session typed into the program from the page's address (?linea=, ?calculo=, ?teclas=):
// each key goes the way a typed key goes (its codes from the module's key table, into the
// program's input) once the program waits for a key and its screen is drawn, at a pace at
// which every screen can be seen. The first key the user presses ends it; the program then
// carries on with the user.
import { Columns, Rows } from './screen.js';
import { Notice } from './options.js';
import { stepText } from './notation.js';

// Between a key and the next one, once the program waits again.
export const KeyMs = 120;
// After a key that changed the screen beyond the row it was typed in (a window, a result).
export const ScreenMs = 700;

const ClockRow = Rows - 1;
const ClockColumns = [70, 77]; // columns 71 to 78, from 0

// Whether the screen changed anywhere but the cursor's row and the clock.
function changedBeyondRow(before, after) {
  for (let i = 0; i < Columns * Rows; i++) {
    const row = Math.floor(i / Columns);
    const column = i % Columns;
    const clock = row === ClockRow && column >= ClockColumns[0] && column <= ClockColumns[1];
    if (row !== before.row - 1 && !clock && before.chars[i] !== after.chars[i]) {
      return true;
    }
  }
  return false;
}

export class Replay {
  // page: codes(step) (the codes of a key, [] when the module has none), send(codes, step),
  // idle() (resolves when the program waits for a key with its screen drawn), view()
  // ({ chars, row }: the screen's characters and the cursor's row), ended(), say(notice);
  // fast: no pace of the page's own between keys (?rapido=1), each key still waiting for the
  // program to wait for it.
  constructor(page, fast = false) {
    this.page = page;
    this.fast = fast;
    this.state = 'none'; // waiting, typing, done, stopped (by the user), refused
    this.typed = 0;
    this.timer = null;
    this.wake = null;
  }

  // Types the steps; source names them in a notice (?linea="..."). Resolves at the end.
  async play(steps, source) {
    this.state = 'waiting';
    await this.page.idle();
    if (this.state !== 'waiting') {
      return;
    }
    const codes = steps.map((step) => (step.pause === undefined ? this.page.codes(step) : []));
    const bad = steps.findIndex((step, k) => step.pause === undefined && codes[k].length === 0);
    if (bad >= 0) {
      const key = JSON.stringify(stepText(steps[bad]));
      this.page.say(new Notice(`${source}: ${key} no se puede escribir con el teclado de esta página; no se escribe nada y el programa espera como siempre.`,
        `${source}: ${key} cannot be typed with this page's keyboard; nothing is typed and the program waits as usual.`));
      this.state = 'refused';
      return;
    }
    this.state = 'typing';
    await this.pace(ScreenMs); // the first screen shows before the first key
    for (let k = 0; k < steps.length && this.going(); k++) {
      if (steps[k].pause !== undefined) {
        await this.sleep(steps[k].pause * 1000);
        continue;
      }
      const before = this.page.view();
      this.page.send(codes[k], steps[k]);
      this.typed++;
      await this.page.idle();
      if (this.going()) {
        await this.pace(changedBeyondRow(before, this.page.view()) ? ScreenMs : KeyMs);
      }
    }
    if (this.state === 'typing') {
      this.state = 'done';
    }
  }

  going() {
    return this.state === 'typing' && !this.page.ended();
  }

  // The page's own wait between keys, none when fast.
  pace(ms) {
    return this.fast ? Promise.resolve() : this.sleep(ms);
  }

  sleep(ms) {
    return new Promise((resolve) => {
      this.wake = resolve;
      this.timer = setTimeout(resolve, ms);
    });
  }

  // The user pressed a key: the replay ends there.
  stop() {
    if (this.state === 'waiting' || this.state === 'typing') {
      this.state = 'stopped';
      clearTimeout(this.timer);
      this.wake?.();
    }
  }
}
