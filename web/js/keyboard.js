// The keyboard: a browser key event becomes the DOS codes the program reads. The module maps
// it (sx_key_codes, beside the terminal decoder's tables), so a key means the same in both
// editions; the page only passes the event's key value and modifiers.

import { KeyTextSize, Modifier } from './abi.js';

const { Shift, Ctrl, Alt, AltGraph, Meta } = Modifier;

export class Keyboard {
  constructor() {
    this.exports = null;
    this.memory = null;
    this.encoder = new TextEncoder();
  }

  attach(exports, memory) {
    this.exports = exports;
    this.memory = memory;
  }

  ready() {
    return this.exports !== null;
  }

  // The codes of a key value with modifier bits; [] when the programs read no such key.
  codes(key, modifiers) {
    const ex = this.exports;
    const room = new Uint8Array(this.memory.buffer, ex.sx_key_text(), KeyTextSize);
    const { read, written } = this.encoder.encodeInto(key, room);
    if (read !== key.length) {
      return []; // longer than any key value the module knows
    }
    const packed = ex.sx_key_codes(written, modifiers);
    return [(packed >> 8) & 0xff, (packed >> 16) & 0xff].slice(0, packed & 0xff);
  }

  // The codes of a KeyboardEvent.
  codesOf(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    const modifiers = (e.shiftKey ? Shift : 0) | (e.ctrlKey ? Ctrl : 0) | (e.altKey ? Alt : 0) |
      (altGraph ? AltGraph : 0) | (e.metaKey ? Meta : 0);
    return this.codes(e.key, modifiers);
  }
}
