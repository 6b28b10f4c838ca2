// The page around the screen: runs one program (sxasm or sxcalc, named by the page's
// data-program) on the canvas, with the keyboard, the mouse and the speaker, the sound
// toggle, the panel at the end of a run, and the hooks of the tests and the benchmark.
import { Keyboard } from './js/keyboard.js';
import { Program, RunEnd, StartError, buildOf, clockOffsetOf, startLoading } from './js/module.js';
import { Pointer } from './js/pointer.js';
import { Screen } from './js/screen.js';
import { BoundedLog, Sound } from './js/sound.js';

const query = new URLSearchParams(location.search);
const name = document.documentElement.dataset.program;
const build = buildOf(query.get('jspi'));
// The module and the font load while the rest of the page sets up.
const loading = startLoading(name, build.jspi, 'font/cp437-8x16.bin');
const clock = clockOffsetOf(query.get('date'));
// ?log (or ?log=N: at most N entries each) keeps the tones asked for and the keys typed, for
// the tests; without it nothing is kept.
const logLimit = query.has('log') ? Number.parseInt(query.get('log'), 10) || 100000 : 0;
const keyLog = logLimit ? new BoundedLog(logLimit) : null;
// The times from key to frame the benchmark reads, the latest ones only.
const KeyTimesKept = 1000;
const canvas = document.getElementById('screen');
const muteButton = document.getElementById('mute');
const endPanel = document.getElementById('end');
const closing = document.getElementById('closing');
const statusLine = document.getElementById('status');

const stats = { frames: 0, firstFrame: null, keyToFrame: [], get resumes() { return program.resumes; } };
const idleWaiters = [];
let keyAt = null;

const screen = new Screen(canvas, document.getElementById('screen-text'), onDrawn);
const sound = new Sound(logLimit ? new BoundedLog(logLimit) : null);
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
}, { name, jspi: build.jspi, clockOffset: clock.offset });
const pointer = new Pointer(screen, program);

function onDrawn(now, painted) {
  if (!painted) {
    settle(); // a hidden page: the text copy follows, the canvas waits
    return;
  }
  stats.frames++;
  if (stats.firstFrame === null) {
    stats.firstFrame = now;
  }
  if (keyAt !== null) {
    if (stats.keyToFrame.length >= KeyTimesKept) {
      stats.keyToFrame.shift();
    }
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

// A line under the screen that stays: a notice, or why the program cannot run.
function say(text, problem) {
  const line = document.createElement('span');
  line.className = problem ? 'problem' : 'notice';
  line.textContent = text;
  statusLine.append(line);
}

function fail(e) {
  screen.ended = true;
  sound.silence();
  say(e instanceof StartError ? e.message : `Error: ${e && e.message ? e.message : e}`, true);
  settle();
}

function onKey(e) {
  sound.unlock();
  if (e.metaKey || e.isComposing || !keyboard.ready()) {
    return;
  }
  const codes = keyboard.codesOf(e);
  if (codes.length > 0 || Keyboard.browserKey(e)) {
    e.preventDefault();
  }
  if (codes.length === 0) {
    return;
  }
  if (keyLog) {
    keyLog.push(codes);
  }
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
  build: build.jspi ? 'jspi' : 'asyncify',
  // With ?log: what was asked for, in order (null without it).
  tones: () => (sound.toneLog ? sound.toneLog.entries.slice() : null),
  keyLog: () => (keyLog ? keyLog.entries.slice() : null),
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
  } else {
    screen.onShown();
  }
});
for (const notice of [clock.notice, build.notice]) {
  if (notice) {
    say(notice.message, false);
  }
}
setMuted(false);
screen.fit();
canvas.focus();
program.start(loading).catch((e) => {
  if (!(e instanceof RunEnd)) {
    program.ended = true;
    fail(e);
    if (!(e instanceof StartError)) {
      throw e;
    }
  }
});
