// The page around the screen: runs one program (sxasm or sxcalc, named by the page's
// data-program) on the canvas, with the keyboard, the mouse and the speaker, the sound
// toggle, the panel at the end of a run, and the hooks of the tests and the benchmark.
import { Keyboard } from './js/keyboard.js';
import { Program, RunEnd, clockOffsetOf } from './js/module.js';
import { Pointer } from './js/pointer.js';
import { Screen } from './js/screen.js';
import { Sound } from './js/sound.js';

const query = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const muteButton = document.getElementById('mute');
const endPanel = document.getElementById('end');
const closing = document.getElementById('closing');
const statusLine = document.getElementById('status');

const stats = { frames: 0, firstFrame: null, keyToFrame: [], get resumes() { return program.resumes; } };
const idleWaiters = [];
const keyLog = [];
let keyAt = null;

const screen = new Screen(canvas, document.getElementById('screen-text'), onDrawn);
const sound = new Sound();
const keyboard = new Keyboard();
const program = new Program({
  screen, sound, keyboard,
  present(...args) {
    if (screen.present(...args)) {
      pointer.forget();
    }
  },
  onIdle: settle,
  onEnd: finish,
  onFail: fail,
}, { name: document.documentElement.dataset.program, jspi: query.has('jspi'), clockOffset: clockOffsetOf(query.get('date')) });
const pointer = new Pointer(screen, program);

function onDrawn(now) {
  stats.frames++;
  if (stats.firstFrame === null) {
    stats.firstFrame = now;
  }
  if (keyAt !== null) {
    stats.keyToFrame.push(now - keyAt);
    keyAt = null;
  }
  settle();
}

function settle() {
  if (!idleWaiters.length || !isIdle()) {
    return;
  }
  idleWaiters.splice(0).forEach((resolve) => resolve());
}

function isIdle() {
  return program.ended || (program.waitsForInput() && !screen.frameRequested);
}

function finish(end) {
  screen.ended = true;
  sound.silence();
  sx.exitCode = end.code;
  sx.closing = end.text;
  closing.textContent = end.text;
  endPanel.hidden = false;
  screen.requestFrame();
  document.getElementById('again').focus();
  settle();
}

function fail(e) {
  screen.ended = true;
  statusLine.textContent = `Error: ${e && e.message ? e.message : e}`;
  settle();
}

function onKey(e) {
  sound.unlock();
  if (e.isComposing || !keyboard.ready()) {
    return;
  }
  const codes = keyboard.codesOf(e);
  if (codes.length === 0) {
    return; // the browser's key (zoom, a new tab, reload...)
  }
  e.preventDefault();
  keyLog.push(codes);
  if (program.ended) {
    return;
  }
  keyAt = e.timeStamp;
  program.pushKeys(codes);
}

function onPointer(e) {
  if (e.type === 'pointerdown') {
    sound.unlock();
    canvas.focus();
  }
  pointer.onEvent(e);
}

function setMuted(on) {
  sound.setMuted(on);
  muteButton.setAttribute('aria-pressed', String(on));
  muteButton.textContent = on ? 'Sonido: apagado' : 'Sonido: encendido';
}

// The hooks of the tests and the benchmark.
const sx = {
  exitCode: null,
  closing: null,
  stats,
  tones: () => sound.tones.slice(),
  keyLog: () => keyLog.slice(),
  cells: () => screen.cells(),
  text: () => screen.screenText.textContent,
  // Resolves when the program waits for input with none left and its screen is drawn.
  idle: () => new Promise((resolve) => {
    idleWaiters.push(resolve);
    settle();
  }),
  ended: () => program.ended,
  mouseShown: () => screen.mouseShown,
  glyphs: () => screen.glyphs.slice(),
  cursor: () => ({ visible: (screen.view.cursorStart & 0x20) === 0, column: screen.view.column, row: screen.view.row, start: screen.view.cursorStart, end: screen.view.cursorEnd }),
  audio: () => sound.state(),
};
window.sx = sx;

canvas.addEventListener('keydown', onKey);
for (const type of ['pointerdown', 'pointerup', 'pointermove', 'pointerleave']) {
  canvas.addEventListener(type, onPointer);
}
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
muteButton.addEventListener('click', () => setMuted(!sound.muted));
document.getElementById('again').addEventListener('click', () => location.reload());
window.addEventListener('resize', () => screen.fit());
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    screen.onHidden();
  }
});
setMuted(false);
screen.fit();
canvas.focus();
program.start('font/cp437-8x16.bin').catch((e) => {
  if (!(e instanceof RunEnd)) {
    program.ended = true;
    fail(e);
    throw e;
  }
});
