// The page around the screen: runs one program (sxasm or sxcalc, named by the page's
// data-program) on the canvas, with the keyboard, the touch keys, the mouse and the speaker;
// the settings (sound, whole multiples, touch keys, full screen), remembered in the browser;
// where the focus goes; the panel at the end of a run; and the hooks of the tests and the
// benchmark (window.sx).
import { Announcer } from './js/announce.js';
import { Keyboard } from './js/keyboard.js';
import { StartError, startLoading } from './js/loading.js';
import { Program, RunEnd, buildOf, clockOffsetOf } from './js/module.js';
import { keepOffline } from './js/offline.js';
import { Pointer } from './js/pointer.js';
import { Screen } from './js/screen.js';
import { BoundedLog, Sound } from './js/sound.js';
import { TouchKeys } from './js/touch.js';

// The key that takes the focus out of the screen (the programs read no F6); the page's
// help line names it.
const LeaveKey = 'F6';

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
const frame = document.getElementById('frame');
const stage = document.getElementById('stage');
const typeInput = document.getElementById('type');
const muteButton = document.getElementById('mute');
const wholeButton = document.getElementById('whole');
const touchButton = document.getElementById('touch');
const fullButton = document.getElementById('full');
const endPanel = document.getElementById('end');
const closing = document.getElementById('closing');
const statusLine = document.getElementById('status');
const hint = document.getElementById('hint');

const stats = { frames: 0, firstFrame: null, keyToFrame: [], get resumes() { return program.resumes; } };
const idleWaiters = [];
let keyAt = null;
let announcedFrame = -1;
let touchFocus = false; // the last press on the screen was a touch: its text input has the focus

// --- Settings, kept in the browser (a browser that keeps nothing starts with the defaults).

const stored = (name, fallback) => {
  try {
    const value = localStorage.getItem(`sx-${name}`);
    return value === null ? fallback : value === 'si';
  } catch {
    return fallback;
  }
};
const store = (name, on) => {
  try {
    localStorage.setItem(`sx-${name}`, on ? 'si' : 'no');
  } catch {
    // not kept: the setting holds for this page
  }
};

const screen = new Screen(canvas, document.getElementById('screen-text'), { onDrawn, layOut: fit });
const sound = new Sound(logLimit ? new BoundedLog(logLimit) : null);
const keyboard = new Keyboard();
const announcer = new Announcer(document.getElementById('announce'));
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
const touchKeys = new TouchKeys(document.getElementById('keys'), typeInput, sendKey);

function onDrawn(now, painted) {
  if (!painted) {
    settle(); // a hidden page: the text copy follows, the canvas waits
    return;
  }
  stats.frames++;
  if (stats.firstFrame === null) {
    stats.firstFrame = now;
    setTimeout(afterFirstScreen, 0);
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
  const idle = isIdle();
  if (idle && !program.ended && screen.composedFrames !== announcedFrame && screen.memory) {
    announcedFrame = screen.composedFrames; // the blink changes no words
    announcer.update(screen.cells(), screen.glyphs, screen.view.row);
  }
  if (idle && idleWaiters.length) {
    idleWaiters.splice(0).forEach((resolve) => resolve());
  }
}

function isIdle() {
  return program.ended || (program.waitsForInput() && !screen.frameRequested);
}

function finish(end) {
  afterFirstScreen();
  screen.ended = true;
  sound.silence();
  sx.exitCode = end.code;
  sx.closing = end.text;
  closing.textContent = end.text;
  endPanel.hidden = false;
  screen.requestFrame();
  const again = document.getElementById('again');
  if (document.fullscreenElement) {
    // The end panel and its button are on the page, outside the stage: the focus goes to
    // the button once the page shows again.
    document.exitFullscreen().catch(() => {}).then(() => again.focus());
  } else {
    again.focus();
  }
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
  afterFirstScreen();
  screen.ended = true;
  sound.silence();
  say(e instanceof StartError ? e.message : `Error: ${e && e.message ? e.message : e}`, true);
  settle();
}

// --- Keys

function sendCodes(codes, moment) {
  if (keyLog) {
    keyLog.push(codes);
  }
  if (program.ended) {
    return;
  }
  keyAt = moment;
  program.pushKeys(codes);
}

// A key by its key value, from a touch key or a system keyboard's text.
function sendKey(key) {
  unlockSound();
  if (!keyboard.ready()) {
    return;
  }
  const codes = keyboard.codes(key, 0);
  if (codes.length > 0) {
    sendCodes(codes, performance.now());
  }
}

const isTextField = (e) => e instanceof HTMLElement &&
  (e.isContentEditable || e.tagName === 'TEXTAREA' || e.tagName === 'SELECT' ||
    (e.tagName === 'INPUT' && !['button', 'checkbox', 'radio', 'submit', 'reset'].includes(e.type)));
const isControl = (e) => e instanceof HTMLElement && ['BUTTON', 'A', 'INPUT', 'SUMMARY'].includes(e.tagName);

// Keys reach the program wherever the focus is, but in a text field of the page. A page
// control that the keyboard reached (after F6) keeps Tab, Enter and Space, as a keyboard
// user expects; a click never gives a control the focus (onPress).
function onKey(e) {
  unlockSound();
  if (e.isComposing || !keyboard.ready()) {
    return;
  }
  const onScreen = e.target === canvas || e.target === typeInput;
  if (!onScreen && isTextField(e.target)) {
    return;
  }
  const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
  if (e.key === LeaveKey && plain && !e.shiftKey) {
    if (onScreen) {
      e.preventDefault();
      if (document.fullscreenElement) {
        // The page's buttons are outside the stage: they get the focus once it shows again.
        document.exitFullscreen().catch(() => {}).then(() => muteButton.focus());
      } else {
        muteButton.focus();
      }
    }
    return;
  }
  if (!onScreen && isControl(e.target) && plain && ['Tab', 'Enter', ' '].includes(e.key)) {
    return;
  }
  const codes = keyboard.codesOf(e);
  if (codes.length === 0) {
    return; // the browser's key (zoom, a new tab, reload...)
  }
  if (program.ended) {
    sendCodes(codes, e.timeStamp); // kept in the key log, read by nobody
    return; // Tab and the rest are the browser's again
  }
  e.preventDefault();
  if (!onScreen) {
    focusScreen();
  }
  sendCodes(codes, e.timeStamp);
}

function focusScreen() {
  (touchFocus ? typeInput : canvas).focus({ preventScroll: true });
}

// A press on a page button leaves the focus where it was, so that the next Enter or Space
// goes to the program and never presses the button again.
function onPress(e) {
  if (e.target instanceof Element && e.target.closest('button')) {
    e.preventDefault();
  }
}

// --- The mouse and touch on the screen

function onPointer(e) {
  if (e.type === 'pointerdown') {
    unlockSound();
    touchFocus = e.pointerType === 'touch' || e.pointerType === 'pen';
    if (touchFocus) {
      e.preventDefault(); // the text input takes the focus at the release
    } else {
      canvas.focus();
    }
  }
  if (e.type === 'pointerup' && touchFocus) {
    typeInput.focus({ preventScroll: true }); // opens the system keyboard
  }
  pointer.onEvent(e);
}

// --- Settings

// A function that does its work at the first call only.
const once = (work) => {
  let done = false;
  return () => {
    if (!done) {
      done = true;
      work();
    }
  };
};

// The remembered settings are read when the page first fits the screen (or when a key or a
// touch comes before that), not while the program is still loading.
const readSettings = once(() => {
  showMuted(stored('sin-sonido', false));
  wholeButton.setAttribute('aria-pressed', String(stored('escala-entera', false)));
  const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  showTouchKeys(stored('teclas', touchScreen));
  // On a phone held upright, once: sideways the screen is bigger.
  const upright = matchMedia('(orientation: portrait)');
  if (touchScreen && upright.matches && !stored('giro-dicho', false)) {
    hint.hidden = false;
    store('giro-dicho', true);
    // Turned sideways, the hint has done its work.
    const turned = () => {
      if (!upright.matches) {
        hint.hidden = true;
        upright.removeEventListener('change', turned);
      }
    };
    upright.addEventListener('change', turned);
  }
  canvas.focus({ preventScroll: true });
});

function unlockSound() {
  readSettings(); // muted or not from the first sound on
  sound.unlock();
}

function showMuted(on) {
  sound.setMuted(on);
  muteButton.setAttribute('aria-pressed', String(on));
  muteButton.textContent = on ? 'Sonido: apagado' : 'Sonido: encendido';
}

function setMuted(on) {
  showMuted(on);
  store('sin-sonido', on);
}

function setWholeOnly(on) {
  wholeButton.setAttribute('aria-pressed', String(on));
  store('escala-entera', on);
  fit();
}

function showTouchKeys(on) {
  touchKeys.show(on);
  touchButton.setAttribute('aria-pressed', String(on));
}

function setTouchKeys(on) {
  showTouchKeys(on);
  store('teclas', on);
  fit();
}

function fit() {
  readSettings();
  screen.fit(wholeButton.getAttribute('aria-pressed') === 'true');
  followSize();
}

// From the first fit on, a change of the frame's size, the window's or the pixel ratio refits.
const followSize = once(() => {
  new ResizeObserver(fit).observe(frame);
  window.addEventListener('resize', fit);
  watchRatio();
});

// What the page does once its program's first screen is drawn (or once the program cannot
// start or has ended): nothing here may delay that screen.
const afterFirstScreen = once(() => {
  readSettings(); // a program that could not start drew nothing, and fitted nothing
  keepOffline();
});

// A change of the pixel ratio alone (the window moved to another monitor, the zoom) refits.
function watchRatio() {
  const ratio = window.devicePixelRatio || 1;
  matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => {
    fit();
    watchRatio();
  }, { once: true });
}

// --- The hooks of the tests and the benchmark.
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
  announced: () => announcer.text(),
  layout: () => screen.layout,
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

document.addEventListener('keydown', onKey);
document.addEventListener('mousedown', onPress);
for (const type of ['pointerdown', 'pointerup', 'pointermove', 'pointerleave']) {
  canvas.addEventListener(type, onPointer);
}
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
muteButton.addEventListener('click', () => setMuted(!sound.muted));
wholeButton.addEventListener('click', () => setWholeOnly(wholeButton.getAttribute('aria-pressed') !== 'true'));
touchButton.addEventListener('click', () => setTouchKeys(!touchKeys.shown()));
if (document.fullscreenEnabled) {
  fullButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen().then(focusScreen, () => {});
    }
  });
} else {
  fullButton.hidden = true;
}
document.getElementById('again').addEventListener('click', () => location.reload());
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

program.start(loading).catch((e) => {
  if (!(e instanceof RunEnd)) {
    program.ended = true;
    fail(e);
    if (!(e instanceof StartError)) {
      throw e;
    }
  }
});
