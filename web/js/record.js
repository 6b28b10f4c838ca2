// "Grabar": what reaches the program from the start of the run, keys and the user's pauses,
// kept as steps of the key notation (notation.js), and the ?teclas= link that replays them.
// A pause is the time the program waited for the key (not the time it was busy before it),
// in tenths of a second; a shorter wait than ShortestPause is the typing's own pace, which
// the replay keeps anyway.
import { LongestPause, keysText, queryValue } from './notation.js';

export const ShortestPause = 1; // seconds

export class Recorder {
  constructor() {
    this.on = false;
    this.steps = [];
    this.lastAt = null; // the moment of the last key (performance.now())
    this.waitingSince = null; // the moment the program began to wait for a key, after the last key
  }

  start() {
    this.on = true;
    this.steps = [];
    this.lastAt = null;
    this.waitingSince = null;
  }

  // Stops; returns the steps recorded.
  stop() {
    this.on = false;
    return this.steps.slice();
  }

  // The program waits for a key with none left, from now on.
  waiting(now) {
    if (this.on && this.lastAt !== null && (this.waitingSince === null || this.waitingSince < this.lastAt)) {
      this.waitingSince = now;
    }
  }

  // A key went to the program.
  note(step, now) {
    if (!this.on) {
      return;
    }
    if (this.lastAt !== null && this.waitingSince !== null && this.waitingSince >= this.lastAt) {
      const seconds = Math.round((now - this.waitingSince) / 100) / 10;
      if (seconds >= ShortestPause) {
        this.steps.push({ pause: Math.min(LongestPause, seconds) });
      }
    }
    this.steps.push({ key: step.key, modifiers: step.modifiers });
    this.lastAt = now;
  }
}

// The link of a page (base: its address without the query) that replays steps.
export const replayLink = (base, steps) => `${base}?teclas=${queryValue(keysText(steps))}`;
