// Where the keys, the mouse and touch go. Keys reach the program wherever the focus is, but in
// a text field of the page; F6 takes the focus out of the screen to the page's buttons (the
// programs read no F6; the page's help line names it). A press on the screen gives it the
// focus; a touch gives it to the text input that opens the system keyboard (touch.js), on the
// screen as on its magnified view.

import { stepOfEvent } from './notation.js';

// The key that takes the focus out of the screen.
const LeaveKey = 'F6';

const isTextField = (e) => e instanceof HTMLElement &&
  (e.isContentEditable || e.tagName === 'TEXTAREA' || e.tagName === 'SELECT' ||
    (e.tagName === 'INPUT' && !['button', 'checkbox', 'radio', 'submit', 'reset'].includes(e.type)));
const isControl = (e) => e instanceof HTMLElement && ['BUTTON', 'A', 'INPUT', 'SUMMARY'].includes(e.tagName);

export class Input {
  // parts: canvas, typeInput, zoomView, leaveTo (the button F6 goes to), keyboard, pointer,
  // program; hooks: send(codes, moment, step: the key in the key notation's terms, or null),
  // wake() (at every key and press: the settings and the sound), composing() and
  // endComposition() (of the system keyboard).
  constructor(parts, hooks) {
    Object.assign(this, parts);
    this.hooks = hooks;
    this.touchFocus = false; // the last press on the screen was a touch: its text input has the focus
  }

  listen() {
    document.addEventListener('keydown', (e) => this.onKey(e));
    // A press on a page button leaves the focus where it was, so that the next Enter or Space
    // goes to the program and never presses the button again.
    document.addEventListener('mousedown', (e) => {
      if (e.target instanceof Element && e.target.closest('button')) {
        e.preventDefault();
      }
    });
    for (const type of ['pointerdown', 'pointerup', 'pointermove', 'pointerleave']) {
      this.canvas.addEventListener(type, (e) => this.onPointer(e, true));
    }
    this.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    this.zoomView.addEventListener('pointerdown', (e) => this.onPointer(e, false));
    this.zoomView.addEventListener('pointerup', (e) => this.onPointer(e, false));
  }

  // A key by its key value, from a touch key or a system keyboard's text.
  sendKey(key) {
    this.hooks.wake();
    if (!this.keyboard.ready()) {
      return;
    }
    const codes = this.keyboard.codes(key, 0);
    if (codes.length > 0) {
      this.hooks.send(codes, performance.now(), { key, modifiers: 0 });
    }
  }

  focusScreen() {
    (this.touchFocus ? this.typeInput : this.canvas).focus({ preventScroll: true });
  }

  // A page control that the keyboard reached (after F6) keeps Tab, Enter and Space, as a
  // keyboard user expects; a click never gives a control the focus.
  onKey(e) {
    this.hooks.wake();
    if (e.isComposing || this.hooks.composing() || !this.keyboard.ready()) {
      return; // a word being composed comes whole at its end (touch.js)
    }
    const onScreen = e.target === this.canvas || e.target === this.typeInput;
    if (!onScreen && isTextField(e.target)) {
      return;
    }
    const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    if (e.key === LeaveKey && plain && !e.shiftKey) {
      if (onScreen) {
        e.preventDefault();
        if (document.fullscreenElement) {
          // The page's buttons are outside the stage: they get the focus once it shows again.
          document.exitFullscreen().catch(() => {}).then(() => this.leaveTo.focus());
        } else {
          this.leaveTo.focus();
        }
      }
      return;
    }
    if (!onScreen && isControl(e.target) && plain && ['Tab', 'Enter', ' '].includes(e.key)) {
      return;
    }
    const codes = this.keyboard.codesOf(e);
    if (codes.length === 0) {
      return; // the browser's key (zoom, a new tab, reload...)
    }
    if (this.program.ended) {
      this.hooks.send(codes, e.timeStamp, null); // kept in the key log, read by nobody
      return; // Tab and the rest are the browser's again
    }
    e.preventDefault();
    if (!onScreen) {
      this.focusScreen();
    }
    this.hooks.send(codes, e.timeStamp, stepOfEvent(e));
  }

  // onScreen: on the screen, whose cells the mouse reports; else on the magnified view.
  onPointer(e, onScreen) {
    if (e.type === 'pointerdown') {
      this.hooks.wake();
      this.hooks.endComposition(); // what was being composed goes before the press
      this.touchFocus = e.pointerType === 'touch' || e.pointerType === 'pen';
      if (this.touchFocus) {
        e.preventDefault(); // the text input takes the focus at the release
      } else {
        this.canvas.focus();
      }
    }
    if (e.type === 'pointerup' && this.touchFocus) {
      this.typeInput.focus({ preventScroll: true }); // opens the system keyboard
    }
    if (onScreen) {
      this.pointer.onEvent(e);
    }
  }
}
