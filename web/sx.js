// The page around the screen: runs one program (sxasm or sxcalc, named by the page's
// data-program) on the canvas, with the keyboard, the touch keys, the mouse and the speaker;
// the settings (js/settings.js) and full screen; the magnified view of an upright phone
// (js/zoom.js) and the window's visible part (js/viewport.js); where the focus goes; what the
// screen reader is told; the end of a run; the hooks of the tests and the bench (js/hooks.js).
import { Announcer } from './js/announce.js';
import { Input } from './js/focus.js';
import { Hooks } from './js/hooks.js';
import { Keyboard } from './js/keyboard.js';
import { Later } from './js/later.js';
import { StartError, startLoading } from './js/loading.js';
import { Program, RunEnd, hasJspi } from './js/module.js';
import { once } from './js/once.js';
import { readOptions } from './js/options.js';
import { refusalNotice } from './js/refusal.js';
import { Pointer } from './js/pointer.js';
import { Screen } from './js/screen.js';
import { Settings, store, stored } from './js/settings.js';
import { Sound } from './js/sound.js';
import { TouchKeys } from './js/touch.js';
import { followViewport } from './js/viewport.js';
import { Zoom } from './js/zoom.js';

const name = document.documentElement.dataset.program;
const options = readOptions(location.search, { program: name, jspiAvailable: hasJspi() });
const { build, clock } = options;
// The module (its compilation begun by the page's inline script) and the font load meanwhile.
const loading = startLoading(name, build.jspi, 'font/cp437-8x16.bin', window.sxStart);
const hooks = new Hooks(options.logLimit);
followViewport(document.documentElement); // read before anything below changes the page
// Inside another site's page (an iframe) a small frame shows the screen alone (sx.css).
document.documentElement.classList.toggle('embedded', window.top !== window.self);
const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const frame = $('frame');
const stage = $('stage');
const typeInput = document.importNode($('type-area').content.firstElementChild, true); // afterFirstScreen
const muteButton = $('mute');
const fullButton = $('full');
const statusLine = $('status');
const hint = $('hint');

const idleWaiters = [];
let announcedFrame = -1;
let failed = false;

const screen = new Screen(canvas, $('screen-text'), { onDrawn, layOut: fit });
const sound = new Sound(hooks.toneLog);
const keyboard = new Keyboard();
const announcer = new Announcer($('announce'));
const program = new Program({
  screen, sound, keyboard,
  present(...args) {
    if (screen.present(...args)) {
      pointer.forget();
    }
    teacher.call('onPresent');
  },
  onIdle: settle,
  onEnd: finish,
  onFail: fail,
}, { name, jspi: build.jspi, clockOffset: clock.offset });
const pointer = new Pointer(screen, program);
// The on-screen keys and the magnified view come with the page: on a phone both take room
// beside the screen, and coming after it they moved the screen once it showed.
const touchKeys = new Later(() => Promise.resolve(new TouchKeys($('keys'), typeInput, sendKey)));
const input = new Input({ canvas, typeInput, zoomView: $('zoom-view'), leaveTo: muteButton, keyboard, pointer, program }, {
  send: sendCodes, wake: unlockSound, composing: touchKeys.reader((t) => t.composing, false), endComposition: () => touchKeys.call('endComposition'),
});
const sendKey = (key) => input.sendKey(key);
const zoom = new Later(() => Promise.resolve(new Zoom($('zoom'), $('zoom-view'), $('zoom-toggle'), screen)));
[touchKeys, zoom].forEach((part) => part.load());
const settings = new Settings({ muted: muteButton, wholeOnly: $('whole'), touchKeys: $('touch') }, $('whole-note'), (setting, on) => {
  if (setting === 'muted') {
    sound.setMuted(on);
  } else if (setting === 'touchKeys') {
    touchKeys.call('show', on && !program.ended);
  }
  if (setting !== 'muted' && screen.layout) {
    fit();
  }
});
Object.defineProperty(hooks.stats, 'resumes', { get: () => program.resumes });
// What the page does for a teacher (js/teacher.js), imported once the first screen is drawn
// (afterFirstScreen), as the service worker's registration (js/offline.js) is.
const teacher = new Later(() => import('./js/teacher.js').then(({ Teacher }) => new Teacher({
  name, screen, keyboard, options, idle: whenIdle, ended: () => program.ended,
  send: (codes, step) => sendCodes(codes, performance.now(), step, true),
  say: (notice) => say(notice.message, false),
})));

function onDrawn(now, painted) {
  if (painted && hooks.frame(now)) {
    setTimeout(afterFirstScreen, 0);
  }
  if (painted) {
    zoom.call('draw');
  }
  settle(); // a hidden page: the text copy follows, the canvas waits
}

function settle() {
  const idle = isIdle();
  // The blink changes no words: only frames that read the screen's memory are read again.
  const fresh = idle && !program.ended && screen.composedFrames !== announcedFrame && screen.memory;
  if (fresh) {
    announcedFrame = screen.composedFrames;
    const view = screen.view;
    const cursor = { row: view.row, column: view.column, visible: (view.cursorStart & 0x20) === 0 };
    const said = announcer.update(screen.bytes(), screen.glyphs, cursor);
    if (said) {
      hooks.said(said);
    }
    zoom.call('follow', announcer.focus);
    followSoundAnswer();
  }
  if (idle) {
    teacher.call('onWait', fresh);
  }
  if (idle && idleWaiters.length) {
    idleWaiters.splice(0).forEach((resolve) => resolve());
  }
}

// Resolves when the program waits for input with none left and its screen is drawn.
function whenIdle() {
  return new Promise((resolve) => {
    idleWaiters.push(resolve);
    settle();
  });
}

function isIdle() {
  return program.ended || (program.waitsForInput() && !screen.frameRequested);
}

// sxasm asks first whether to play sounds: Sonido follows the answer (for this page), and a
// Sonido pressed on this page before the answer answers the question.
const SoundQuestion = 'Activamos Sonidos?';
let soundAsked = false;
let soundPressed = false;

function followSoundAnswer() {
  const asking = announcer.shows(SoundQuestion);
  if (asking && !soundAsked && soundPressed) {
    setTimeout(answerSound, 0);
  } else if (soundAsked && !asking && /^[sn]$/i.test(lastKey || '')) {
    settings.set('muted', lastKey.toLowerCase() === 'n', false);
  }
  soundAsked = asking;
}

function answerSound() {
  if (soundAsked && !program.ended) {
    sendKey(settings.get('muted') ? 'n' : 's');
  }
}

function pressSound() {
  settings.toggle('muted');
  soundPressed = true;
  answerSound();
}

function finish(end) {
  afterFirstScreen();
  screen.ended = true;
  sound.silence();
  touchKeys.call('show', false); // the keys are the browser's again
  sx.exitCode = end.code;
  sx.closing = end.text;
  $('closing').textContent = end.text;
  $('end').hidden = false;
  const refused = refusalNotice(new Date(Date.now() + clock.offset));
  if (refused) {
    say(refused.message, false);
  }
  screen.requestFrame();
  const again = $('again');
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

// A program that cannot go on is reported once; a screen it never drew leaves the words room.
function fail(e) {
  if (failed) {
    return;
  }
  failed = true;
  afterFirstScreen();
  program.ended = true;
  screen.ended = true;
  sound.silence();
  touchKeys.call('show', false);
  if (hooks.stats.firstFrame === null) {
    stage.hidden = true;
  }
  say(e instanceof StartError ? e.message : `Error: ${e && e.message ? e.message : e}`, true);
  settle();
}

// --- Keys, the mouse and touch (js/focus.js)
let lastKey = null; // the last key value typed, for the answer to the sound question

// step: the key in the key notation's terms (recorded by "Grabar"); a key of the user's ends a
// replay.
function sendCodes(codes, moment, step, replayed = false) {
  hooks.keys(codes, moment);
  if (program.ended) {
    return;
  }
  teacher.call('onKey', step, replayed);
  lastKey = step ? step.key : null;
  program.pushKeys(codes);
}

// --- Settings and size

// The remembered settings are read when the page first fits the screen (or when a key or a
// touch comes before that), not while the program is still loading.
const readSettings = once(() => {
  const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  settings.read(touchScreen);
  zoom.call('setDefault', document.documentElement.classList.contains('upright'));
  // On a phone held upright, once: sideways the screen is bigger.
  const upright = matchMedia('(orientation: portrait)');
  if (touchScreen && upright.matches && !stored('giro-dicho')) {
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
});

function unlockSound() {
  readSettings(); // muted or not from the first sound on
  sound.unlock();
}

function fit() {
  readSettings();
  screen.fit(settings.get('wholeOnly'));
  settings.fitted(screen.layout);
  zoom.call('fit');
  followSize();
}

// From the first fit on, a change of the frame's size, the window's or the pixel ratio refits.
const followSize = once(() => {
  const observer = new ResizeObserver(fit);
  observer.observe(frame);
  observer.observe($('zoom'));
  window.addEventListener('resize', fit);
  watchRatio();
});

// What the page does once its program's first screen is drawn (or once the program cannot
// start or has ended): nothing here may delay that screen. The system keyboard's text area
// joins the page here: in the page as it loads, the browser looks over it then (about 1 ms).
const afterFirstScreen = once(() => {
  readSettings(); // a program that could not start drew nothing, and fitted nothing
  $('type-area').replaceWith(typeInput);
  canvas.focus({ preventScroll: true });
  import('./js/offline.js').then(({ keepOffline }) => keepOffline(), () => {});
  teacher.load();
});

// A change of the pixel ratio alone (the window moved to another monitor, the zoom) refits.
function watchRatio() {
  const ratio = window.devicePixelRatio || 1;
  matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => {
    fit();
    watchRatio();
  }, { once: true });
}

const sx = hooks.install({
  build: build.jspi ? 'jspi' : 'asyncify',
  cells: () => screen.cells(),
  text: () => screen.screenText.textContent,
  announced: () => announcer.text(),
  layout: () => screen.layout,
  zoom: zoom.reader((z) => z.state(), null),
  idle: () => whenIdle().then(() => Promise.all([teacher, touchKeys, zoom].map((part) => part.load()))).then(whenIdle), // and the later parts
  replay: teacher.reader((t) => t.hooks().replay(), { state: 'loading', typed: 0 }),
  given: teacher.reader((t) => t.hooks().given(), null),
  recording: teacher.reader((t) => t.hooks().recording(), false),
  ended: () => program.ended,
  mouseShown: () => screen.mouseShown,
  glyphs: () => screen.glyphs.slice(),
  cursor: () => ({ visible: (screen.view.cursorStart & 0x20) === 0, column: screen.view.column, row: screen.view.row, start: screen.view.cursorStart, end: screen.view.cursorEnd }),
  audio: () => sound.state(),
});

input.listen();
muteButton.addEventListener('click', pressSound);
$('whole').addEventListener('click', () => settings.toggle('wholeOnly'));
$('touch').addEventListener('click', () => settings.toggle('touchKeys'));
if (document.fullscreenEnabled) {
  fullButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen().then(() => input.focusScreen(), () => {});
    }
  });
} else {
  fullButton.hidden = true;
}
$('again').addEventListener('click', () => location.reload());
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    screen.onHidden();
  } else {
    screen.onShown();
  }
});
for (const notice of options.notices) {
  say(notice.message, false);
}
teacher.call('start');

program.start(loading).catch((e) => {
  if (!(e instanceof RunEnd)) {
    fail(e);
    if (!(e instanceof StartError)) {
      throw e; // for the console: the page has said it once
    }
  }
});
