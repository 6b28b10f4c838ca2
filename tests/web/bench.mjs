// The web edition's benchmark (make bench-web). Each page is measured side by side, in the
// same run and the same browser, with a reference that does the least a page of its kind
// can do:
// - first frame: from navigation to the page's first draw call, against the same-content
//   floor (the program's page with one script that compiles and instantiates the real module
//   and draws one frame: reference/floor.js, bench-pages.mjs);
// - a first visit at 1.6 Mbit/s and 150 ms: the bytes that came before the first frame and
//   its moment, against the floor under the same network;
// - waiting for a key in a field: the renderer's CPU time, the main thread's busy time and
//   the canvas frames a second in Chromium, the content processes' CPU time in Firefox,
//   against a page that blinks a 9x16 cursor at the same rate and updates an 8-cell clock once
//   a second (reference/clock.html); then the canvas frames of the hidden page;
// - the JS heap after garbage collection across a session of error windows;
// - key to drawn frame with keys at random moments, the program's resumes a second, which
//   build the page chose, and each program's .wasm raw and compressed.
// One table on stdout; --json FILE and --markdown FILE write it too (make bench-doc puts it in
// docs/performance.md); --only NAME,... runs some parts (first, visit, idle, firefox, heap,
// keys, sizes), --rounds N and --idle-seconds S set the idle rounds. Timings never fail it: the targets are shown beside them.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { firefoxContentCpu, floorSite, processesCpu, visitFigures, watchCanvas } from './bench-pages.mjs';
import { idle, launch, serve, site, until } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : null);
const short = args.includes('--short');
const Loads = short ? 5 : 30; // a 10 % target needs more loads than the spread of one
const KeyPairs = short ? 10 : 40;
const IdleRounds = Number(option('--rounds')) || (short ? 1 : 3);
const IdleSeconds = Number(option('--idle-seconds')) || (short ? 3 : 30);
const HiddenSeconds = short ? 2 : 10;
const ErrorWindows = short ? 5 : 30;
const Visits = short ? 2 : 5;
const only = option('--only') ? option('--only').split(',') : null;
const runs = (part) => !only || only.includes(part);
const OnDay = '?date=2026-03-10T10:00:00';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// The ratios of each round's figure to the reference's in the same round: 'low-high'.
const spread = (xs, refs) => {
  const ratios = xs.map((x, k) => x / refs[k]);
  return `${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}`;
};
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const ms = (x) => `${x.toFixed(1)} ms`;
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));

const Programs = ['sxasm', 'sxcalc'];
const floorFolder = mkdtempSync(path.join(os.tmpdir(), 'sx-floor-'));
floorSite(site, floorFolder, Programs);
const server = await serve(floorFolder);
const reference = await serve(path.join(path.dirname(fileURLToPath(import.meta.url)), 'reference'));
const browser = await launch();
const browserVersion = await browser.version();
const rows = [];
const row = (program, figure, value, raw, target = '', met = undefined) => rows.push({ program, figure, value, raw, target, met });

// A page alone in its own browser context (its own renderer process).
// network: { latency (ms), bytesPerSecond } to emulate a slow link.
async function openAlone(url, network = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(watchCanvas);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: network.latency, downloadThroughput: network.bytesPerSecond, uploadThroughput: network.bytesPerSecond,
    });
  }
  await page.goto(url, { waitUntil: 'load' });
  return { page, cdp, close: () => context.close() };
}

// The renderers' CPU from their threads' schedstat (nanoseconds), as Firefox's is measured;
// the renderer's ProcessTime of the DevTools protocol moves in steps of 10 ms.
const metrics = async (page, cdp) => {
  const all = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const renderers = processesCpu(browser.process().pid, '--type=renderer') / 1e9;
  return { cpu: renderers, processTime: all.ProcessTime, task: all.TaskDuration, frames: await page.evaluate(() => window.canvasFrames) };
};

async function measureIdle(page, cdp, seconds) {
  const before = await metrics(page, cdp);
  await sleep(seconds);
  const after = await metrics(page, cdp);
  return {
    cpu: ((after.cpu - before.cpu) / seconds) * 100,
    processTime: ((after.processTime - before.processTime) / seconds) * 100,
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
const Ready = { sxcalc: ['Enter'], sxasm: ['n', 'Enter'] };

// A program's page brought to its field (Ready); with atRest, also past its first visit's
// work after the first frame: the service worker installed and controlling the page, and two
// seconds for the rest of the site it then fetches.
async function toField(page, name, atRest = false) {
  await until(page, () => window.sx && window.sx.cells() !== null);
  await idle(page);
  await page.focus('#screen');
  for (const key of Ready[name]) await page.keyboard.press(key);
  await idle(page);
  if (atRest) {
    await until(page, () => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
    await sleep(2);
  }
}

try {
  // First frames: each program's loads interleaved with its floor's.
  if (runs('first')) {
    const firsts = Object.fromEntries(Programs.flatMap((p) => [[p, []], [`floor-${p}`, []]]));
    for (let k = 0; k < Loads; k++) {
      for (const name of Object.keys(firsts)) {
        const { page, close } = await openAlone(`${server.url}${name}.html${OnDay}`);
        await until(page, () => window.firstDraw !== null, { timeout: 60_000 });
        firsts[name].push(await page.evaluate(() => window.firstDraw));
        await close();
      }
    }
    for (const program of Programs) {
      const floor = median(firsts[`floor-${program}`]);
      const m = median(firsts[program]);
      row('reference', `${program}'s page, one frame drawn once its module is instantiated: first draw call (median of ${Loads})`, ms(floor), floor);
      row(program, `page load to the first frame's draw call (median of ${Loads}; max ${ms(Math.max(...firsts[program]))})`, `${ms(m)} = ${(m / floor).toFixed(2)} x reference`, m, '<= 1.1 x reference', m <= 1.1 * floor);
    }
  }

  // A first visit over a phone's slow link, the page's loads interleaved with its floor's.
  if (runs('visit')) {
    const Link = { latency: 150, bytesPerSecond: 1.6e6 / 8 };
    const visits = { sxasm: [], 'floor-sxasm': [] };
    for (let k = 0; k < Visits; k++) {
      for (const name of Object.keys(visits)) {
        const { page, close } = await openAlone(`${server.url}${name}.html${OnDay}`, Link);
        await until(page, () => window.firstDraw !== null, { timeout: 120_000 });
        visits[name].push(await page.evaluate(visitFigures));
        await close();
      }
    }
    const med = (name, f) => median(visits[name].map(f));
    const floorAt = med('floor-sxasm', (v) => v.at);
    const kb = (n) => `${(n / 1000).toFixed(1)} kB`;
    row('reference', `sxasm's floor, first visit at 1.6 Mbit/s and 150 ms: bytes before its first frame, its moment (median of ${Visits})`, `${kb(med('floor-sxasm', (v) => v.bytes))}, ${ms(floorAt)}`, floorAt);
    const bytes = med('sxasm', (v) => v.bytes);
    const at = med('sxasm', (v) => v.at);
    row('sxasm', `first visit at 1.6 Mbit/s and 150 ms: bytes over the wire before the first frame (${med('sxasm', (v) => v.requests)} requests)`, kb(bytes), bytes, '<= 80 kB', bytes <= 80e3);
    row('sxasm', 'first visit at 1.6 Mbit/s and 150 ms: first frame; requests begun after it (until it was seen)', `${ms(at)} = ${(at / floorAt).toFixed(2)} x reference; ${Math.max(...visits.sxasm.map((v) => v.after.length))}`, at, 'none after it', visits.sxasm.every((v) => v.after.length === 0));
  }

  // Waiting for a key, visible and then hidden, each page alone, the rounds interleaved.
  if (runs('idle')) {
    const samples = { sxasm: [], sxcalc: [], reference: [] };
    for (let round = 0; round < IdleRounds; round++) {
      for (const name of Object.keys(samples)) {
        const url = name === 'reference' ? `${reference.url}clock.html` : `${server.url}${name}.html${OnDay}`;
        const { page, cdp, close } = await openAlone(url);
        let resumes = null;
        if (name !== 'reference') {
          await toField(page, name, true);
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
    const ref = { cpu: med('reference', (s) => s.visible.cpu), processTime: med('reference', (s) => s.visible.processTime), task: med('reference', (s) => s.visible.task), fps: med('reference', (s) => s.visible.fps) };
    const each = `median of ${IdleRounds} x ${IdleSeconds} s`;
    row('reference', `cursor and clock page, Chromium: renderer CPU, main thread (${each}; ProcessTime in brackets)`, `${ref.cpu.toFixed(3)} %, ${ref.task.toFixed(3)} % of a core (${ref.processTime.toFixed(3)} %)`, ref.cpu);
    row('reference', 'cursor and clock page: canvas frames a second, visible and hidden', `${ref.fps.toFixed(2)}, ${med('reference', (s) => s.hidden.fps).toFixed(2)}`, ref.fps);
    for (const program of ['sxasm', 'sxcalc']) {
      const cpu = med(program, (s) => s.visible.cpu);
      const task = med(program, (s) => s.visible.task);
      const processTime = med(program, (s) => s.visible.processTime);
      row(program, `waiting for a key in a field, Chromium: renderer CPU (${each}; ProcessTime in brackets)`, `${cpu.toFixed(3)} % = ${(cpu / ref.cpu).toFixed(2)} x reference (${(processTime / ref.processTime).toFixed(2)} x); rounds ${spread(samples[program].map((s) => s.visible.cpu), samples.reference.map((s) => s.visible.cpu))}`, cpu, '<= 1.2 x reference', cpu <= 1.2 * ref.cpu);
      row(program, 'waiting for a key: main-thread busy', `${task.toFixed(3)} % = ${(task / ref.task).toFixed(2)} x reference`, task);
      const fps = med(program, (s) => s.visible.fps);
      const hiddenFps = med(program, (s) => s.hidden.fps);
      row(program, 'waiting for a key: canvas frames a second, visible and hidden', `${fps.toFixed(2)}, ${hiddenFps.toFixed(2)}`, fps, 'hidden: 0', hiddenFps === 0);
      row(program, 'waiting for a key: resumes of the program a second; audio', `${med(program, (s) => s.visible.resumes).toFixed(2)}; ${samples[program][0].visible.audio}`, med(program, (s) => s.visible.resumes), 'about 1; resting');
    }
  }

  // Waiting for a key in Firefox: a browser of its own for each page, the rounds interleaved;
  // the CPU time of its content processes.
  if (runs('firefox')) {
    const samples = { sxasm: [], sxcalc: [], reference: [] };
    for (let round = 0; round < IdleRounds; round++) {
      for (const name of Object.keys(samples)) {
        const firefox = await launch({ engine: 'firefox' });
        try {
          const page = await firefox.newPage();
          await page.goto(name === 'reference' ? `${reference.url}clock.html` : `${server.url}${name}.html${OnDay}`, { waitUntil: 'load' });
          if (name !== 'reference') await toField(page, name, true);
          await sleep(1);
          const pid = firefox.process().pid;
          const before = firefoxContentCpu(pid);
          await sleep(IdleSeconds);
          samples[name].push(((firefoxContentCpu(pid) - before) / 1e9 / IdleSeconds) * 100);
        } finally {
          await firefox.close();
        }
      }
    }
    const ref = median(samples.reference);
    const each = `median of ${IdleRounds} x ${IdleSeconds} s`;
    row('reference', `cursor and clock page, Firefox: content processes' CPU (${each})`, `${ref.toFixed(3)} % of a core`, ref);
    for (const program of Programs) {
      const cpu = median(samples[program]);
      row(program, `waiting for a key in a field, Firefox: content processes' CPU (${each})`, `${cpu.toFixed(3)} % = ${(cpu / ref).toFixed(2)} x reference; rounds ${spread(samples[program], samples.reference)}`, cpu, '<= 1.2 x reference', cpu <= 1.2 * ref);
    }
  }

  // The JS heap after garbage collection across error windows (the calculator's opcode field:
  // ZZ is no opcode), from after the first window to after the last.
  if (runs('heap')) {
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

  // Keys into the calculator's opcode field, a digit, then Backspace, each to its frame, each
  // at a random moment of the display's frame (0 to 40 ms after the page was idle).
  if (runs('keys')) {
    const { page, close } = await openAlone(`${server.url}sxcalc.html${OnDay}`);
    await toField(page, 'sxcalc');
    const frame = await page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame((a) => requestAnimationFrame((b) => resolve(b - a)));
    }));
    await page.evaluate(() => window.sx.stats.keyToFrame.splice(0));
    for (let k = 0; k < KeyPairs; k++) {
      for (const key of ['1', 'Backspace']) {
        await sleep(Math.random() * 0.04);
        await page.keyboard.press(key);
        await idle(page);
      }
    }
    const samples = await page.evaluate(() => window.sx.stats.keyToFrame.slice());
    const target = `< one frame (${frame.toFixed(1)} ms)`;
    row('sxcalc', `key to drawn frame, keys at random moments (median of ${samples.length}; 99th percentile ${ms(quantile(samples, 0.99))})`, ms(median(samples)), median(samples), target, median(samples) < frame);
    row('both', 'build the page runs without ?jspi', String(await page.evaluate(() => window.sx.build)), null, 'jspi where the browser has it');
    await close();
  }

  if (runs('sizes')) {
    for (const program of Programs) {
      const sizes = [`${program}.wasm`, `${program}-jspi.wasm`].map((file) => {
        const bytes = readFileSync(path.join(site, file));
        const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
        return { raw: bytes.length, gz: gzipSync(bytes, { level: 9 }).length, br };
      });
      const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
      const shown = (z) => `${kb(z.raw)}, ${kb(z.gz)}, ${kb(z.br)}`;
      row(program, '.wasm raw, gzip -9, brotli -11: JSPI build (the default)', shown(sizes[1]), sizes[1].gz, '<= 100 KB gzipped', sizes[1].gz <= 100 * 1024);
      row(program, '.wasm raw, gzip -9, brotli -11: asyncify build', shown(sizes[0]), sizes[0].gz, '<= 100 KB gzipped', sizes[0].gz <= 100 * 1024);
    }
  }
} finally {
  await browser.close();
  server.stop();
  reference.stop();
  rmSync(floorFolder, { recursive: true, force: true });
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
