// The web machine's page side: runs one program (sxasm.wasm or sxcalc.wasm, named by the
// page's data-program) and gives it what src/platform/web/page.hpp imports: the screen drawn
// on a canvas in 9x16 cells, keys and the mouse, the speaker through WebAudio, the local
// time, and the end of a run. The module blocks in one import, sx.wait: asyncify unwinds it
// to the page, which rewinds it when a key, a mouse change or the moment has come.
(() => {
  'use strict';

  const Columns = 80;
  const Rows = 25;
  const CellWidth = 9;
  const CellHeight = 16;
  const Width = Columns * CellWidth;
  const Height = Rows * CellHeight;

  // The keys without a character by their KeyboardEvent names, in the order of the module's
  // table of their scan codes (platform::NamedKey), which sx_init hands over.
  const NamedKeys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
    'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
    'ArrowRight'];
  let ScanCodes = {}; // name -> [alone, Shift, Ctrl, Alt]
  let altScans = null; // the scan code of Alt with each ASCII character (0: none), from sx_init

  const SpeakerVolume = 0.08;
  // Tones play this long after the program's moment of them, so a schedule that the page
  // resumed a little late still plays in time.
  const AudioLagSeconds = 0.06;
  const CursorBlinkMs = 233;

  const page = document.documentElement.dataset.program;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(Width, Height);
  const pixels = new Uint32Array(image.data.buffer);
  const screenText = document.getElementById('screen-text');
  const muteButton = document.getElementById('mute');
  const endPanel = document.getElementById('end');
  const closing = document.getElementById('closing');
  const statusLine = document.getElementById('status');

  // The 16 colours as little-endian RGBA words, from the module's palette (sx_init).
  let colours = null;

  // ?date=YYYY-MM-DDTHH:MM:SS starts the clock at that local time and lets it run.
  let clockOffset = 0;
  {
    const asked = new URLSearchParams(location.search).get('date');
    const m = asked && /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})$/.exec(asked);
    if (m) {
      const start = new Date(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6]);
      clockOffset = start.getTime() - Date.now();
    }
  }

  let font = null; // 256 glyphs x 16 rows
  let wasm = null;
  let memory = null;
  let suspendAt = 0;
  let suspendStart = 0;
  let glyphs = null; // code point of each code page 437 byte
  let toCodePage = null; // code point -> byte

  const keys = [];
  const mouseReports = [];
  let pending = null; // the wait the module is suspended in: { until, input }
  let timer = null;
  let ended = false;
  let mouseShown = false;
  let pointerCell = null; // [column, row] from 0 while the pointer is over the screen
  let lastMouse = null;

  const view = { screen: 0, cursorStart: 0x20, cursorEnd: 0, column: 1, row: 1 };
  const drawn = new Int32Array(Columns * Rows).fill(-1); // what each cell shows
  const drawnChars = new Int16Array(Columns * Rows).fill(-1);
  const shownBytes = new Uint8Array(Columns * Rows * 2); // screen memory as the last frame read it
  let drawnText = '';
  let frameRequested = false;
  let blinkTimer = null;
  let keyAt = null;

  const idleWaiters = [];
  const tones = [];
  const keyLog = [];
  const stats = { frames: 0, firstFrame: null, keyToFrame: [], resumes: 0 };

  class RunEnd {
    constructor(code, text) {
      this.code = code;
      this.text = text;
    }
  }

  // --- Time

  const pageMicros = () => performance.now() * 1000;

  function localTime(out) {
    const now = new Date(Date.now() + clockOffset);
    const t = new Int32Array(memory.buffer, out, 9);
    t[0] = now.getFullYear();
    t[1] = now.getMonth() + 1;
    t[2] = now.getDate();
    t[3] = now.getDay();
    t[4] = now.getHours();
    t[5] = now.getMinutes();
    t[6] = now.getSeconds();
    t[7] = Math.floor(now.getMilliseconds() / 10);
    t[8] = now.getMilliseconds();
  }

  // --- Suspending and resuming the module
  //
  // The default build (NAME.wasm) is asyncified: wait unwinds the module's stack into
  // memory and resume rewinds it. With ?jspi the page runs NAME-jspi.wasm, the same program
  // without asyncify, on the browser's JavaScript Promise Integration: wait is then a
  // suspending import and the module's stack stays where it is.
  const jspi = new URLSearchParams(location.search).has('jspi');
  let wakeModule = null; // JSPI: resolves the promise the module is suspended on

  function jspiWait(until, input) {
    if ((input && (keys.length > 0 || mouseReports.length > 0)) || pageMicros() >= until) {
      return undefined; // no promise: the module goes on at once
    }
    pending = { until, input: input !== 0 };
    arm();
    settle();
    return new Promise((resolve) => {
      wakeModule = resolve;
    });
  }

  function wait(until, input) {
    const ex = wasm.exports;
    if (ex.asyncify_get_state() === 2) {
      ex.asyncify_stop_rewind(); // resumed: the wait is over
      return;
    }
    if ((input && (keys.length > 0 || mouseReports.length > 0)) || pageMicros() >= until) {
      return;
    }
    pending = { until, input: input !== 0 };
    new Uint32Array(memory.buffer, suspendAt, 1)[0] = suspendStart;
    ex.asyncify_start_unwind(suspendAt);
  }

  function run() {
    const ex = wasm.exports;
    try {
      ex._start();
    } catch (e) {
      if (e instanceof RunEnd) {
        finish(e);
        return;
      }
      fail(e);
      return;
    }
    if (ex.asyncify_get_state() === 1) {
      ex.asyncify_stop_unwind();
      arm();
      settle();
      return;
    }
    finish(new RunEnd(0, '')); // main returned (the programs end through exit)
  }

  // A timer may fire a little before its moment (it counts whole milliseconds): the module
  // resumes only once the moment has come, so it never wakes to wait again at once.
  function arm() {
    if (pending.until === Infinity) {
      return; // only input ends this wait
    }
    // Timers count at most 2^31 - 1 ms; a longer wait is armed again when that has passed.
    const ms = Math.min(0x7fffffff, Math.max(0, Math.ceil((pending.until - pageMicros()) / 1000)));
    timer = setTimeout(onTimer, ms);
  }

  function onTimer() {
    if (pending && pageMicros() < pending.until) {
      arm();
      return;
    }
    resume();
  }

  function resume() {
    if (!pending) {
      return;
    }
    clearTimeout(timer);
    timer = null;
    pending = null;
    stats.resumes++;
    if (jspi) {
      wakeModule();
      return;
    }
    wasm.exports.asyncify_start_rewind(suspendAt);
    run();
  }

  // Input for a module that waits for it.
  function inputArrived() {
    if (pending && pending.input) {
      resume();
    }
  }

  // --- The screen

  function present(screen, cursorStart, cursorEnd, column, row, shown) {
    const same = frameRequested || (screen === view.screen && cursorStart === view.cursorStart &&
      cursorEnd === view.cursorEnd && column === view.column && row === view.row &&
      (shown !== 0) === mouseShown && sameCells(screen));
    view.screen = screen;
    view.cursorStart = cursorStart;
    view.cursorEnd = cursorEnd;
    view.column = column;
    view.row = row;
    if (mouseShown !== (shown !== 0)) {
      mouseShown = shown !== 0;
      lastMouse = null;
    }
    if (!same) {
      requestFrame(); // else the screen shows it already: no frame to make
    }
  }

  // Whether screen memory holds what the last frame showed.
  function sameCells(screen) {
    const now = new Uint8Array(memory.buffer, screen, Columns * Rows * 2);
    for (let i = 0; i < now.length; i++) {
      if (now[i] !== shownBytes[i]) {
        return false;
      }
    }
    return true;
  }

  function requestFrame() {
    if (!frameRequested) {
      frameRequested = true;
      // A hidden page makes no animation frames: its screen is still kept (and its text copy).
      if (document.hidden) {
        setTimeout(draw, 0);
      } else {
        requestAnimationFrame(draw);
      }
    }
  }

  function cursorRows() {
    // Scan lines of the 8-line cell the cursor service counts in, on the 16-line cell.
    const start = view.cursorStart & 0x1f;
    const end = Math.min(view.cursorEnd & 0x1f, 7);
    return start <= end ? [start * 2, end * 2 + 1] : null;
  }

  function drawCell(index, ch, attr, withCursor, cursor) {
    const x0 = (index % Columns) * CellWidth;
    const y0 = Math.floor(index / Columns) * CellHeight;
    const fg = colours[attr & 0x0f];
    const bg = colours[(attr >> 4) & 0x07];
    const lineChar = ch >= 0xc0 && ch <= 0xdf;
    let p = y0 * Width + x0;
    for (let y = 0; y < CellHeight; y++, p += Width) {
      let bits = font[ch * 16 + y];
      if (withCursor && y >= cursor[0] && y <= cursor[1]) {
        bits = 0x1ff;
      } else {
        bits = (bits << 1) | (lineChar ? bits & 1 : 0);
      }
      for (let x = 0; x < CellWidth; x++) {
        pixels[p + x] = (bits >> (8 - x)) & 1 ? fg : bg;
      }
    }
  }

  function draw() {
    frameRequested = false;
    if (!view.screen || !memory) {
      return;
    }
    const cells = new Uint8Array(memory.buffer, view.screen, Columns * Rows * 2);
    shownBytes.set(cells);
    const now = performance.now();
    const cursorOn = Math.floor(now / CursorBlinkMs) % 2 === 0;
    const textOn = Math.floor(now / (2 * CursorBlinkMs)) % 2 === 0;
    const cursor = (view.cursorStart & 0x20) === 0 && !ended ? cursorRows() : null;
    const cursorCell = cursor ? (view.row - 1) * Columns + (view.column - 1) : -1;
    const pointer = mouseShown && pointerCell ? pointerCell[1] * Columns + pointerCell[0] : -1;
    let blinking = cursor !== null;
    let first = -1;
    let last = -1;
    let textChanged = false;
    for (let i = 0; i < Columns * Rows; i++) {
      let ch = cells[2 * i];
      let attr = cells[2 * i + 1];
      if (ch !== drawnChars[i]) {
        drawnChars[i] = ch;
        textChanged = true;
      }
      if (attr & 0x80) {
        blinking = true;
        if (!textOn) {
          ch = 0x20; // the blinking foreground is off: the background shows
        }
        attr &= 0x7f;
      }
      if (i === pointer) {
        attr = (attr & 0x77) ^ 0x77; // the text-mode pointer inverts its cell
      }
      const withCursor = i === cursorCell && cursorOn;
      const key = (withCursor ? 0x10000 | (cursor[0] << 20) | (cursor[1] << 25) : 0) | (attr << 8) | ch;
      if (drawn[i] !== key) {
        drawn[i] = key;
        drawCell(i, ch, attr, withCursor, cursor);
        first = first < 0 ? i : first;
        last = i;
      }
    }
    if (first >= 0) {
      // The rows of cells that changed.
      const top = Math.floor(first / Columns) * CellHeight;
      const bottom = (Math.floor(last / Columns) + 1) * CellHeight;
      context.putImageData(image, 0, 0, 0, top, Width, bottom - top);
    }
    if (textChanged || stats.frames === 0) {
      updateText(cells);
    }
    stats.frames++;
    if (stats.firstFrame === null) {
      stats.firstFrame = now;
    }
    if (keyAt !== null) {
      stats.keyToFrame.push(now - keyAt);
      keyAt = null;
    }
    clearTimeout(blinkTimer);
    blinkTimer = blinking ? setTimeout(requestFrame, CursorBlinkMs - (now % CursorBlinkMs) + 1) : null;
    settle();
  }

  function updateText(cells) {
    const lines = [];
    for (let r = 0; r < Rows; r++) {
      let line = '';
      for (let c = 0; c < Columns; c++) {
        const b = cells[2 * (r * Columns + c)];
        line += b === 0 || b === 0xff ? ' ' : String.fromCodePoint(glyphs[b]);
      }
      lines.push(line.replace(/\s+$/, ''));
    }
    const text = lines.join('\n');
    if (text !== drawnText) {
      drawnText = text;
      screenText.textContent = text;
    }
  }

  function fitScreen() {
    // Whole device pixels per font pixel, as many as fit: crisp at every size.
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.parentElement.getBoundingClientRect();
    const room = Math.min((box.width * ratio) / Width, ((window.innerHeight - 96) * ratio) / Height);
    const scale = Math.max(1, Math.floor(room));
    canvas.style.width = `${(Width * scale) / ratio}px`;
    canvas.style.height = `${(Height * scale) / ratio}px`;
  }

  // --- Keys

  function altScan(c) {
    const code = c.codePointAt(0);
    return code < altScans.length ? altScans[code] : 0;
  }

  // The DOS codes of a key event, as the terminal edition reads the same key.
  function codesOf(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    const alt = e.altKey && !altGraph;
    const ctrl = e.ctrlKey && !altGraph;
    const named = ScanCodes[e.key];
    if (named) {
      const code = named[alt ? 3 : ctrl ? 2 : e.shiftKey ? 1 : 0];
      return code ? [0, code] : [];
    }
    const prefix = alt ? [27] : [];
    switch (e.key) {
      case 'Enter':
        return prefix.concat(13);
      case 'Backspace':
        return prefix.concat(8);
      case 'Escape':
        return prefix.concat(27);
      case 'Tab':
        return e.shiftKey ? [0, 15] : prefix.concat(9);
      default:
        break;
    }
    const chars = [...e.key];
    if (chars.length !== 1) {
      return []; // Shift, Dead, Process and the other keys without a character
    }
    const c = chars[0];
    if (alt && !ctrl) {
      const scan = altScan(c);
      return scan ? [0, scan] : [];
    }
    if (ctrl && !alt) {
      if (c === ' ' || c === '@' || c === '2') {
        return [0, 3]; // Ctrl+@: DOS gives 0 and 3
      }
      const upper = c.toUpperCase();
      if (upper.length === 1 && upper >= 'A' && upper <= '_') {
        return [upper.charCodeAt(0) & 0x1f];
      }
    }
    const byte = toCodePage.get(c.codePointAt(0));
    return byte !== undefined && byte >= 0x20 && byte !== 0x7f ? [byte] : [];
  }

  function onKey(e) {
    unlockAudio();
    if (e.metaKey || e.isComposing || !toCodePage) {
      return;
    }
    const codes = codesOf(e);
    const browserKey = e.key === 'Tab' || e.key === 'Backspace' || e.key === 'Escape' || /^F\d+$/.test(e.key);
    if (codes.length > 0 || browserKey) {
      e.preventDefault();
    }
    if (codes.length === 0) {
      return;
    }
    keyLog.push(codes);
    if (ended) {
      return;
    }
    keys.push(...codes);
    keyAt = e.timeStamp;
    inputArrived();
  }

  // --- The mouse

  function onPointer(e) {
    if (e.type === 'pointerdown') {
      unlockAudio();
      canvas.focus();
    }
    const box = canvas.getBoundingClientRect();
    const column = Math.min(Columns - 1, Math.max(0, Math.floor(((e.clientX - box.left) / box.width) * Columns)));
    const row = Math.min(Rows - 1, Math.max(0, Math.floor(((e.clientY - box.top) / box.height) * Rows)));
    const inside = e.type !== 'pointerleave';
    const moved = !pointerCell !== !inside || (inside && (pointerCell[0] !== column || pointerCell[1] !== row));
    pointerCell = inside ? [column, row] : null;
    if (moved && mouseShown) {
      requestFrame();
    }
    if (!mouseShown || !inside) {
      return;
    }
    const buttons = (e.buttons & 1 ? 1 : 0) | (e.buttons & 2 ? 2 : 0);
    const report = [column * 8, row * 8, buttons];
    if (lastMouse && lastMouse.every((v, k) => v === report[k])) {
      return;
    }
    lastMouse = report;
    mouseReports.push(report);
    inputArrived();
  }

  function takeMouse(out) {
    const report = mouseReports.shift();
    if (!report) {
      return 0;
    }
    new Int32Array(memory.buffer, out, 3).set(report);
    return 1;
  }

  // --- Sound

  let audio = null;
  let speaker = null; // gain of the tone
  let master = null; // gain of the mute toggle
  let oscillator = null;
  let audioBase = 0; // audio clock minus page clock, in seconds
  let muted = false;

  function unlockAudio() {
    if (audio || !window.AudioContext) {
      return;
    }
    audio = new AudioContext();
    master = audio.createGain();
    master.gain.value = muted ? 0 : 1;
    master.connect(audio.destination);
    speaker = audio.createGain();
    speaker.gain.value = 0;
    speaker.connect(master);
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.connect(speaker);
    oscillator.start();
    audio.resume();
    audioBase = audio.currentTime - performance.now() / 1000;
  }

  function audioTime(at) {
    return Math.max(audio.currentTime, at / 1e6 + audioBase + AudioLagSeconds);
  }

  function tone(hertz, at) {
    tones.push([at, hertz]);
    if (!audio) {
      return;
    }
    const t = audioTime(at);
    if (hertz > 0) {
      oscillator.frequency.setValueAtTime(hertz, t);
    }
    speaker.gain.setValueAtTime(hertz > 0 ? SpeakerVolume : 0, t);
  }

  function bell() {
    if (!audio) {
      return;
    }
    const beep = audio.createOscillator();
    const gain = audio.createGain();
    gain.gain.value = SpeakerVolume;
    beep.type = 'square';
    beep.frequency.value = 800;
    beep.connect(gain).connect(master);
    beep.start();
    beep.stop(audio.currentTime + 0.15);
  }

  function setMuted(on) {
    muted = on;
    muteButton.setAttribute('aria-pressed', String(on));
    muteButton.textContent = on ? 'Sonido: apagado' : 'Sonido: encendido';
    if (master) {
      master.gain.value = on ? 0 : 1;
    }
  }

  // --- The run

  function settle() {
    if (!idleWaiters.length || !isIdle()) {
      return;
    }
    idleWaiters.splice(0).forEach((resolve) => resolve());
  }

  function isIdle() {
    if (ended) {
      return true;
    }
    return pending !== null && pending.input && keys.length === 0 && mouseReports.length === 0 && !frameRequested;
  }

  function finish(end) {
    ended = true;
    pending = null;
    clearTimeout(timer);
    if (oscillator) {
      speaker.gain.cancelScheduledValues(0);
      speaker.gain.value = 0;
    }
    sx.exitCode = end.code;
    sx.closing = end.text;
    closing.textContent = end.text;
    endPanel.hidden = false;
    requestFrame();
    document.getElementById('again').focus();
    settle();
  }

  function fail(e) {
    ended = true;
    statusLine.textContent = `Error: ${e && e.message ? e.message : e}`;
    settle();
    throw e;
  }

  function utf8(pointer, length) {
    return new TextDecoder().decode(new Uint8Array(memory.buffer, pointer, length));
  }

  const imports = {
    sx: {
      init(buffer, table, scans, count, alts, palette) {
        colours = Array.from(new Uint32Array(memory.buffer, palette, 16), (rgb) =>
          (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
        altScans = Uint8Array.from(new Uint8Array(memory.buffer, alts, 128));
        if (count !== NamedKeys.length) {
          throw new Error(`the module knows ${count} keys without a character, the page ${NamedKeys.length}`);
        }
        const codes = new Uint8Array(memory.buffer, scans, 4 * count);
        ScanCodes = Object.fromEntries(NamedKeys.map((name, k) => [name, Array.from(codes.subarray(4 * k, 4 * k + 4))]));
        suspendAt = buffer;
        suspendStart = new Uint32Array(memory.buffer, buffer, 1)[0];
        glyphs = Array.from(new Uint32Array(memory.buffer, table, 256));
        toCodePage = new Map();
        glyphs.forEach((cp, byte) => {
          if (byte > 0 && !toCodePage.has(cp)) {
            toCodePage.set(cp, byte);
          }
        });
      },
      now: pageMicros,
      wait,
      key: () => (keys.length ? keys.shift() : -1),
      mouse: takeMouse,
      present,
      tone,
      bell,
      local_time: localTime,
      exit(code, text, length) {
        throw new RunEnd(code, utf8(text, length));
      },
    },
    wasi_snapshot_preview1: {
      fd_write(fd, iovs, count, written) {
        const words = new Uint32Array(memory.buffer);
        let total = 0;
        let text = '';
        for (let k = 0; k < count; k++) {
          const base = words[(iovs >> 2) + 2 * k];
          const length = words[(iovs >> 2) + 2 * k + 1];
          text += utf8(base, length);
          total += length;
        }
        console.log(text);
        new Uint32Array(memory.buffer, written, 1)[0] = total;
        return 0;
      },
      fd_close: () => 0,
      fd_seek: () => 70, // ESPIPE
      proc_exit(code) {
        throw new RunEnd(code, '');
      },
    },
  };

  async function start() {
    if (jspi && !WebAssembly.Suspending) {
      throw new Error('this browser has no JavaScript Promise Integration: open the page without ?jspi');
    }
    const [module, glyphBytes] = await Promise.all([
      WebAssembly.compileStreaming(fetch(jspi ? `${page}-jspi.wasm` : `${page}.wasm`)),
      fetch('font/cp437-8x16.bin').then((r) => r.arrayBuffer()),
    ]);
    font = new Uint8Array(glyphBytes);
    if (jspi) {
      imports.sx.wait = new WebAssembly.Suspending(jspiWait);
    }
    wasm = await WebAssembly.instantiate(module, imports);
    memory = wasm.exports.memory;
    if (!jspi) {
      run();
      return;
    }
    try {
      await WebAssembly.promising(wasm.exports._start)();
      finish(new RunEnd(0, ''));
    } catch (e) {
      if (!(e instanceof RunEnd)) {
        throw e;
      }
      finish(e);
    }
  }

  // The hooks of the tests and the benchmark.
  const sx = {
    exitCode: null,
    closing: null,
    stats,
    tones: () => tones.slice(),
    keyLog: () => keyLog.slice(),
    cells: () => (memory && view.screen ? Array.from(new Uint8Array(memory.buffer, view.screen, 4000)) : null),
    text: () => screenText.textContent,
    // Resolves when the program waits for input with none left and its screen is drawn.
    idle: () => new Promise((resolve) => {
      idleWaiters.push(resolve);
      settle();
    }),
    ended: () => ended,
    mouseShown: () => mouseShown,
    glyphs: () => glyphs.slice(),
    cursor: () => ({ visible: (view.cursorStart & 0x20) === 0, column: view.column, row: view.row, start: view.cursorStart, end: view.cursorEnd }),
    audio: () => (audio ? audio.state : null),
  };
  window.sx = sx;

  canvas.addEventListener('keydown', onKey);
  for (const type of ['pointerdown', 'pointerup', 'pointermove', 'pointerleave']) {
    canvas.addEventListener(type, onPointer);
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  muteButton.addEventListener('click', () => setMuted(!muted));
  document.getElementById('again').addEventListener('click', () => location.reload());
  window.addEventListener('resize', fitScreen);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && frameRequested) {
      setTimeout(draw, 0); // the animation frame asked for will not come
    }
  });
  setMuted(false);
  fitScreen();
  canvas.focus();
  start().catch(fail);
})();
