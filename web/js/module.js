// Loading and running one program (NAME.wasm) with what src/platform/web/page.hpp imports.
// The module blocks in one import, sx.wait: asyncify unwinds it to the page, which rewinds it
// when a key, a mouse change or the moment has come.
//
// NAME-jspi.wasm runs on the browser's JavaScript Promise Integration: wait is a suspending
// import and the module's stack stays where it is. It is the smaller build and the default
// where the browser has JSPI. Elsewhere the page runs NAME.wasm, asyncified: wait unwinds the
// module's stack into memory and resume rewinds it. ?jspi=1 and ?jspi=0 force either.
// Loading and compiling the module is js/loading.js's.

import { MouseReportInts, PageTimeFields } from './abi.js';
import { StartError } from './loading.js';

// The states asyncify_get_state reports.
const Asyncify = { Normal: 0, Unwinding: 1, Rewinding: 2 };

export class RunEnd {
  constructor(code, text) {
    this.code = code;
    this.text = text;
  }
}

export const pageMicros = () => performance.now() * 1000;

// The local time the program sees: the page's clock moved by offset milliseconds.
function writeLocalTime(memory, out, offset) {
  const now = new Date(Date.now() + offset);
  const time = {
    year: now.getFullYear(),
    month: now.getMonth() + 1,
    day: now.getDate(),
    dayOfWeek: now.getDay(),
    hours: now.getHours(),
    minutes: now.getMinutes(),
    seconds: now.getSeconds(),
    hundredths: Math.floor(now.getMilliseconds() / 10),
    milliseconds: now.getMilliseconds(),
  };
  const fields = new Int32Array(memory.buffer, out, PageTimeFields.length);
  PageTimeFields.forEach((name, k) => {
    fields[k] = time[name];
  });
}

export const hasJspi = () => typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';

export class Program {
  // hooks: screen (present), sound (tone, bell), keyboard (attach), onEnd(RunEnd),
  // onFail(error), onIdle(); options: name, jspi, clockOffset (milliseconds).
  constructor(hooks, options) {
    this.hooks = hooks;
    this.name = options.name;
    this.jspi = options.jspi;
    this.clockOffset = options.clockOffset;
    this.wasm = null;
    this.memory = null;
    this.suspendAt = 0;
    this.suspendStart = 0;
    this.keys = [];
    this.mouseReports = [];
    this.pending = null; // the wait the module is suspended in: { until, input }
    this.timer = null;
    this.wakeModule = null; // JSPI: resolves the promise the module is suspended on
    this.ended = false;
    this.resumes = 0;
    this.onTimer = this.onTimer.bind(this);
  }

  hasInput() {
    return this.keys.length > 0 || this.mouseReports.length > 0;
  }

  // Waits for input with none left.
  waitsForInput() {
    return this.pending !== null && this.pending.input && !this.hasInput();
  }

  jspiWait(until, input) {
    if ((input && this.hasInput()) || pageMicros() >= until) {
      return undefined; // no promise: the module goes on at once
    }
    this.pending = { until, input: input !== 0 };
    this.arm();
    this.hooks.onIdle();
    return new Promise((resolve) => {
      this.wakeModule = resolve;
    });
  }

  wait(until, input) {
    const ex = this.wasm.exports;
    if (ex.asyncify_get_state() === Asyncify.Rewinding) {
      ex.asyncify_stop_rewind(); // resumed: the wait is over
      return;
    }
    if ((input && this.hasInput()) || pageMicros() >= until) {
      return;
    }
    this.pending = { until, input: input !== 0 };
    new Uint32Array(this.memory.buffer, this.suspendAt, 1)[0] = this.suspendStart;
    ex.asyncify_start_unwind(this.suspendAt);
  }

  run() {
    const ex = this.wasm.exports;
    try {
      ex._start();
    } catch (e) {
      if (e instanceof RunEnd) {
        this.finish(e);
        return;
      }
      this.fail(e);
      return;
    }
    if (ex.asyncify_get_state() === Asyncify.Unwinding) {
      ex.asyncify_stop_unwind();
      this.arm();
      this.hooks.onIdle();
      return;
    }
    this.finish(new RunEnd(0, '')); // main returned (the programs end through exit)
  }

  // A timer may fire a little before its moment (it counts whole milliseconds): the module
  // resumes only once the moment has come, so it never wakes to wait again at once.
  arm() {
    if (this.pending.until === Infinity) {
      return; // only input ends this wait
    }
    // Timers count at most 2^31 - 1 ms; a longer wait is armed again when that has passed.
    const ms = Math.min(0x7fffffff, Math.max(0, Math.ceil((this.pending.until - pageMicros()) / 1000)));
    this.timer = setTimeout(this.onTimer, ms);
  }

  onTimer() {
    if (this.pending && pageMicros() < this.pending.until) {
      this.arm();
      return;
    }
    this.resume();
  }

  resume() {
    if (!this.pending) {
      return;
    }
    clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
    this.resumes++;
    if (this.jspi) {
      this.wakeModule();
      return;
    }
    this.wasm.exports.asyncify_start_rewind(this.suspendAt);
    this.run();
  }

  // Input for a module that waits for it.
  inputArrived() {
    if (this.pending && this.pending.input) {
      this.resume();
    }
  }

  pushKeys(codes) {
    if (this.ended) {
      return;
    }
    this.keys.push(...codes);
    this.inputArrived();
  }

  pushMouse(report) {
    if (this.ended) {
      return;
    }
    this.mouseReports.push(report);
    this.inputArrived();
  }

  takeMouse(out) {
    const report = this.mouseReports.shift();
    if (!report) {
      return 0;
    }
    new Int32Array(this.memory.buffer, out, MouseReportInts).set(report);
    return 1;
  }

  finish(end) {
    this.ended = true;
    this.pending = null;
    clearTimeout(this.timer);
    this.hooks.onEnd(end);
  }

  fail(e) {
    this.ended = true;
    this.hooks.onFail(e);
    throw e;
  }

  utf8(pointer, length) {
    return new TextDecoder().decode(new Uint8Array(this.memory.buffer, pointer, length));
  }

  imports() {
    const { screen, sound, keyboard } = this.hooks;
    return {
      sx: {
        init: (buffer, table, palette) => {
          const memory = this.memory;
          screen.memory = memory;
          screen.setPalette(new Uint32Array(memory.buffer, palette, 16));
          screen.glyphs = Array.from(new Uint32Array(memory.buffer, table, 256));
          keyboard.attach(this.wasm.exports, memory);
          this.suspendAt = buffer;
          this.suspendStart = new Uint32Array(memory.buffer, buffer, 1)[0];
        },
        now: pageMicros,
        wait: (until, input) => this.wait(until, input),
        key: () => (this.keys.length ? this.keys.shift() : -1),
        mouse: (out) => this.takeMouse(out),
        present: (...args) => this.hooks.present(...args),
        tone: (hertz, at) => sound.tone(hertz, at),
        bell: () => sound.bell(),
        local_time: (out) => writeLocalTime(this.memory, out, this.clockOffset),
        exit: (code, text, length) => {
          throw new RunEnd(code, this.utf8(text, length));
        },
      },
      wasi_snapshot_preview1: {
        fd_write: (fd, iovs, count, written) => {
          const words = new Uint32Array(this.memory.buffer);
          let total = 0;
          let text = '';
          for (let k = 0; k < count; k++) {
            const base = words[(iovs >> 2) + 2 * k];
            const length = words[(iovs >> 2) + 2 * k + 1];
            text += this.utf8(base, length);
            total += length;
          }
          console.log(text);
          new Uint32Array(this.memory.buffer, written, 1)[0] = total;
          return 0;
        },
        fd_close: () => 0,
        fd_seek: () => 70, // ESPIPE
        proc_exit: (code) => {
          throw new RunEnd(code, '');
        },
      },
    };
  }

  // Runs the program until its first wait, once the module and the font have loaded
  // (startLoading).
  async start(loading) {
    if (this.jspi && !hasJspi()) {
      throw new StartError('Este navegador no tiene JavaScript Promise Integration: abra la página sin ?jspi=1.',
        'This browser has no JavaScript Promise Integration: open the page without ?jspi=1.');
    }
    const [module, font] = await Promise.all([loading.module, loading.font]);
    this.hooks.screen.font = font;
    const imports = this.imports();
    if (this.jspi) {
      imports.sx.wait = new WebAssembly.Suspending((until, input) => this.jspiWait(until, input));
    }
    this.wasm = await WebAssembly.instantiate(module, imports);
    this.memory = this.wasm.exports.memory;
    if (!this.jspi) {
      this.run();
      return;
    }
    try {
      await WebAssembly.promising(this.wasm.exports._start)();
      this.finish(new RunEnd(0, ''));
    } catch (e) {
      if (!(e instanceof RunEnd)) {
        throw e;
      }
      this.finish(e);
    }
  }
}
