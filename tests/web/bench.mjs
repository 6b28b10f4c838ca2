// The web edition's benchmark (make bench-web). Each page is measured side by side, in the
// same run and the same browser, with a reference page (tests/web/reference) that does the
// least a page of its kind can do:
// - first frame: from navigation to the first frame drawn, against a page whose one script
//   paints one 720x400 canvas frame of text (frame.html);
// - waiting for a key: the renderer's CPU time, the main thread's busy time and the canvas
//   frames a second, against a page that blinks a 9x16 cursor at the same rate and updates an
//   8-cell clock once a second (clock.html); then the canvas frames of the hidden page;
// - the JS heap after garbage collection across a session of error windows;
// - key to drawn frame, the program's resumes a second, which build the page chose, and each
//   program's .wasm raw and gzipped.
// One table on stdout; --json FILE and --markdown FILE write it too (make bench-doc puts it in
// docs/performance.md). Timings never fail it: the targets are shown beside them.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { idle, launch, serve, site, until } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : null);
const short = args.includes('--short');
const Loads = short ? 5 : 10;
const KeyPairs = short ? 10 : 40;
const IdleRounds = short ? 1 : 3;
const IdleSeconds = short ? 3 : 30;
const HiddenSeconds = short ? 2 : 10;
const ErrorWindows = short ? 5 : 30;
const OnDay = '?date=2026-03-10T10:00:00';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const ms = (x) => `${x.toFixed(1)} ms`;
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));

// Counts canvas frames the same way on every page: a task in which the page drew on a 2D
// canvas is one frame.
function countCanvasFrames() {
  window.canvasFrames = 0;
  let inFrame = false;
  const proto = CanvasRenderingContext2D.prototype;
  for (const name of ['putImageData', 'fillRect', 'fillText', 'drawImage', 'clearRect', 'strokeRect']) {
    const original = proto[name];
    proto[name] = function (...a) {
      if (!inFrame) {
        inFrame = true;
        window.canvasFrames++;
        queueMicrotask(() => {
          inFrame = false;
        });
      }
      return original.apply(this, a);
    };
  }
}

const server = await serve();
const reference = await serve(path.join(path.dirname(fileURLToPath(import.meta.url)), 'reference'));
const browser = await launch();
const browserVersion = await browser.version();
const rows = [];
const row = (program, figure, value, raw, target = '', met = undefined) => rows.push({ program, figure, value, raw, target, met });

// A page alone in its own browser context (its own renderer process).
async function openAlone(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(countCanvasFrames);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.goto(url, { waitUntil: 'load' });
  return { page, cdp, close: () => context.close() };
}

const metrics = async (page, cdp) => {
  const all = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  return { cpu: all.ProcessTime, task: all.TaskDuration, frames: await page.evaluate(() => window.canvasFrames) };
};

async function measureIdle(page, cdp, seconds) {
  const before = await metrics(page, cdp);
  await sleep(seconds);
  const after = await metrics(page, cdp);
  return {
    cpu: ((after.cpu - before.cpu) / seconds) * 100,
    task: ((after.task - before.task) / seconds) * 100,
    fps: (after.frames - before.frames) / seconds,
  };
}

async function setHidden(cdp, hidden) {
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: hidden ? 'minimized' : 'normal' } });
}

// The programs brought to where they wait for a key with the clock running and the cursor in
// a field, after the first key (which starts the audio).
const Ready = { sxcalc: ['Enter'], sxasm: ['n'] };

try {
  // First frames, the pages' loads interleaved with the reference's.
  {
    const firsts = { sxasm: [], sxcalc: [], reference: [] };
    for (let k = 0; k < Loads; k++) {
      for (const name of Object.keys(firsts)) {
        const url = name === 'reference' ? `${reference.url}frame.html` : `${server.url}${name}.html${OnDay}`;
        const { page, close } = await openAlone(url);
        // The reference notes window.firstFrame, the programs' page sx.stats.firstFrame.
        const first = () => window.firstFrame ?? (window.sx ? window.sx.stats.firstFrame : null);
        await until(page, first, { timeout: 60_000 });
        firsts[name].push(await page.evaluate(first));
        await close();
      }
    }
    const floor = median(firsts.reference);
    row('reference', `one-canvas-frame page: first frame (median of ${Loads})`, ms(floor), floor);
    for (const program of ['sxasm', 'sxcalc']) {
      const m = median(firsts[program]);
      row(program, `page load to first frame (median of ${Loads}; max ${ms(Math.max(...firsts[program]))})`, `${ms(m)} = ${(m / floor).toFixed(2)} x reference`, m, '<= 1.5 x reference', m <= 1.5 * floor);
    }
  }

  // Waiting for a key, visible and then hidden, each page alone, the rounds interleaved.
  {
    const samples = { sxasm: [], sxcalc: [], reference: [] };
    for (let round = 0; round < IdleRounds; round++) {
      for (const name of Object.keys(samples)) {
        const url = name === 'reference' ? `${reference.url}clock.html` : `${server.url}${name}.html${OnDay}`;
        const { page, cdp, close } = await openAlone(url);
        let resumes = null;
        if (name !== 'reference') {
          await until(page, () => window.sx && window.sx.cells() !== null);
          await idle(page);
          await page.focus('#screen');
          for (const key of Ready[name]) await page.keyboard.press(key);
          await idle(page);
          resumes = await page.evaluate(() => window.sx.stats.resumes);
        }
        await sleep(1);
        const visible = await measureIdle(page, cdp, IdleSeconds);
        if (resumes !== null) {
          visible.resumes = (await page.evaluate(() => window.sx.stats.resumes) - resumes) / (IdleSeconds + 1);
          visible.audio = await page.evaluate(() => window.sx.audio());
        }
        await setHidden(cdp, true);
        await sleep(0.5);
        const hidden = await measureIdle(page, cdp, HiddenSeconds);
        samples[name].push({ visible, hidden });
        await close();
      }
    }
    const med = (name, f) => median(samples[name].map(f));
    const ref = { cpu: med('reference', (s) => s.visible.cpu), task: med('reference', (s) => s.visible.task), fps: med('reference', (s) => s.visible.fps) };
    const each = `median of ${IdleRounds} x ${IdleSeconds} s`;
    row('reference', `cursor and clock page: renderer CPU, main thread (${each})`, `${ref.cpu.toFixed(3)} %, ${ref.task.toFixed(3)} % of a core`, ref.cpu);
    row('reference', 'cursor and clock page: canvas frames a second, visible and hidden', `${ref.fps.toFixed(2)}, ${med('reference', (s) => s.hidden.fps).toFixed(2)}`, ref.fps);
    for (const program of ['sxasm', 'sxcalc']) {
      const cpu = med(program, (s) => s.visible.cpu);
      const task = med(program, (s) => s.visible.task);
      row(program, `waiting for a key: renderer CPU (${each})`, `${cpu.toFixed(3)} % = ${(cpu / ref.cpu).toFixed(2)} x reference`, cpu, '<= 1.5 x reference', cpu <= 1.5 * ref.cpu);
      row(program, 'waiting for a key: main-thread busy', `${task.toFixed(3)} % = ${(task / ref.task).toFixed(2)} x reference`, task);
      const fps = med(program, (s) => s.visible.fps);
      const hiddenFps = med(program, (s) => s.hidden.fps);
      row(program, 'waiting for a key: canvas frames a second, visible and hidden', `${fps.toFixed(2)}, ${hiddenFps.toFixed(2)}`, fps, 'hidden: 0', hiddenFps === 0);
      row(program, 'waiting for a key: resumes of the program a second; audio', `${med(program, (s) => s.visible.resumes).toFixed(2)}; ${samples[program][0].visible.audio}`, med(program, (s) => s.visible.resumes), 'about 1; suspended');
    }
  }

  // The JS heap after garbage collection across error windows (the calculator's opcode field:
  // ZZ is no opcode), from after the first window to after the last.
  {
    const { page, cdp, close } = await openAlone(`${server.url}sxcalc.html${OnDay}`);
    await until(page, () => window.sx && window.sx.cells() !== null);
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await idle(page);
    const errorWindow = async () => {
      for (const key of ['Z', 'Z', 'Enter']) await page.keyboard.press(key);
      await idle(page);
      await page.keyboard.press('Enter');
      await idle(page);
    };
    const heap = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return (await cdp.send('Runtime.getHeapUsage')).usedSize / 1e6;
    };
    await errorWindow();
    const start = await heap();
    const began = Date.now();
    for (let k = 1; k < ErrorWindows; k++) await errorWindow();
    const end = await heap();
    const perWindow = (Date.now() - began) / 1000 / (ErrorWindows - 1);
    row('sxcalc', `JS heap after GC across ${ErrorWindows} error windows (${perWindow.toFixed(2)} s each)`, `${start.toFixed(2)} MB -> ${end.toFixed(2)} MB (${end - start >= 0 ? '+' : ''}${((end - start) * 1000).toFixed(0)} KB)`, end - start, 'within 1 MB', end - start <= 1);
    await close();
  }

  // Keys into the calculator's opcode field: a digit, then Backspace, each to its frame.
  {
    const { page, close } = await openAlone(`${server.url}sxcalc.html${OnDay}`);
    await until(page, () => window.sx && window.sx.cells() !== null);
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.press('Enter'); // the About box
    await idle(page);
    const frame = await page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame((a) => requestAnimationFrame((b) => resolve(b - a)));
    }));
    await page.evaluate(() => window.sx.stats.keyToFrame.splice(0));
    for (let k = 0; k < KeyPairs; k++) {
      await page.keyboard.press('1');
      await idle(page);
      await page.keyboard.press('Backspace');
      await idle(page);
    }
    const samples = await page.evaluate(() => window.sx.stats.keyToFrame.slice());
    const target = `< one frame (${frame.toFixed(1)} ms)`;
    row('sxcalc', `key to drawn frame (median of ${samples.length}; 95th percentile ${ms(quantile(samples, 0.95))})`, ms(median(samples)), median(samples), target, median(samples) < frame);
    row('both', 'build the page runs without ?jspi', String(await page.evaluate(() => window.sx.build)), null, 'jspi where the browser has it');
    await close();
  }

  for (const program of ['sxasm', 'sxcalc']) {
    const sizes = [`${program}.wasm`, `${program}-jspi.wasm`].map((file) => {
      const bytes = readFileSync(path.join(site, file));
      return { raw: bytes.length, gz: gzipSync(bytes, { level: 9 }).length };
    });
    const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
    row(program, '.wasm raw, gzipped (-9): JSPI build (the default)', `${kb(sizes[1].raw)}, ${kb(sizes[1].gz)}`, sizes[1].gz, '<= 100 KB gzipped', sizes[1].gz <= 100 * 1024);
    row(program, '.wasm raw, gzipped (-9): asyncify build', `${kb(sizes[0].raw)}, ${kb(sizes[0].gz)}`, sizes[0].gz, '<= 100 KB gzipped', sizes[0].gz <= 100 * 1024);
  }
} finally {
  await browser.close();
  server.stop();
  reference.stop();
}

const header = ['program', 'figure', 'value', 'target', 'met'];
const met = (r) => (r.met === undefined ? '' : r.met ? 'yes' : 'no');
const table = [header, ...rows.map((r) => [r.program, r.figure, r.value, r.target, met(r)])];
const cpus = os.cpus();
const load = os.loadavg()[0].toFixed(1);
const about = `Run ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC (${short ? 'short' : 'full'} mode) on ${cpus.length} x ${cpus[0].model.trim()}, ${os.type()} ${os.release()}, ${browserVersion} headless; load average ${load} at the end.`;
console.log(about);
const widths = header.map((_, c) => Math.max(...table.map((r) => r[c].length)));
for (const r of table) console.log(r.map((v, c) => v.padEnd(widths[c])).join('  '));
const markdownLines = [about, '', `| ${header.join(' | ')} |`, `|${header.map(() => '---').join('|')}|`, ...rows.map((r) => `| ${r.program} | ${r.figure} | ${r.value} | ${r.target} | ${met(r)} |`)];
const json = option('--json');
if (json) writeFileSync(json, JSON.stringify({ about, rows }, null, 2));
const markdown = option('--markdown');
if (markdown) writeFileSync(markdown, `${markdownLines.join('\n')}\n`);
