// What the browser tests and the benchmark share: the static server of the built folder,
// Debian's Chromium driven headless, the headless machine's screens, and key scripts.
import { execFileSync, spawn } from 'node:child_process';
import { after, before } from 'node:test';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.SX_WEB_SITE || path.join(root, 'build/web/site');
export const screensTool =
  process.env.SX_HEADLESS_SCREENS || path.join(root, 'build/dev/tests/sx_headless_screens');

// A server of the folder (the built site unless told) on a free port of localhost, with more
// of serve.py's options if given; resolves to { url, stop }.
export function serve(folder = site, ...options) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'web/serve.py'), folder, '--port', '0', ...options], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    child.on('error', reject);
    child.stdout.once('data', (chunk) => {
      resolve({ url: chunk.toString().trim(), stop: () => child.kill(), child });
    });
  });
}

// The second engine: Debian's Firefox ESR, which puppeteer drives over WebDriver BiDi.
export function firefoxPath() {
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Firefox on PATH (Debian package firefox-esr)');
}

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH (Debian package chromium)');
}

// The set-up of a test file: one server and one browser for all its tests, stopped after
// them. Returns the object whose server and browser the tests use once before() has run.
export function useBrowser(options) {
  const env = { server: null, browser: null };
  before(async () => {
    env.server = await serve();
    env.browser = await launch(options);
  });
  after(async () => {
    await env.browser?.close();
    env.server?.stop();
  });
  return env;
}

// engine: 'chrome' (the default) or 'firefox'.
export async function launch({ engine = 'chrome' } = {}) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: firefoxPath(),
      headless: true,
      defaultViewport: { width: 1000, height: 700, deviceScaleFactor: 1 },
      extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 },
    });
  }
  // Pages that run side by side are background tabs: they keep their timers at full speed.
  const args = ['--autoplay-policy=no-user-gesture-required', '--window-size=1000,700',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows'];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox'); // Chromium refuses its sandbox to root
  }
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    defaultViewport: { width: 1000, height: 700, deviceScaleFactor: 1 },
  });
}

// A page of the folder (a new one of browser, a browser context, or the given page) with its
// errors and outside requests collected, once its program has drawn its first screen. A page
// that cannot start fails at once with the words it shows; one that has not started within
// the wait fails with what it was doing: the requests not answered yet, the worker that
// controls it, whether its renderer crashed.
export async function open(browser, url, program, query = '', page = null) {
  page = page || (await browser.newPage());
  const errors = [];
  const foreign = [];
  const unanswered = new Set();
  const failed = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('error', (e) => errors.push(`the page crashed: ${e.message}`));
  page.on('request', (r) => {
    unanswered.add(r);
    if (!r.url().startsWith(url) && !r.url().startsWith('data:')) foreign.push(r.url());
  });
  page.on('requestfinished', (r) => unanswered.delete(r));
  page.on('requestfailed', (r) => {
    unanswered.delete(r);
    failed.push(`${r.url().slice(url.length)}: ${r.failure()?.errorText}`);
  });
  const address = `${url}${program}.html${query}`;
  let started = null;
  try {
    await page.goto(address, { waitUntil: 'load' });
    // Generous: on a small machine several pages may be compiling their module at once.
    started = await until(page, () => (window.sx && window.sx.cells() !== null) ||
      document.querySelector('#status .problem')?.textContent || null, { timeout: 90_000 });
  } catch (e) {
    const state = await page.evaluate(() => ({
      readyState: document.readyState,
      hooks: window.sx !== undefined,
      worker: navigator.serviceWorker?.controller?.state ?? 'none',
      status: document.getElementById('status')?.textContent,
    })).catch((why) => `unknown (${why.message})`);
    const waiting = [...unanswered].map((r) => r.url().slice(url.length));
    throw new Error(`${address} has not started (${e.message}): the page ${JSON.stringify(state)}, ` +
      `no answer yet to [${waiting.join(', ')}], failed [${failed.join(', ')}], errors ${JSON.stringify(errors)}`, { cause: e });
  }
  const problem = await started.jsonValue();
  if (problem !== true) throw new Error(`${address} could not start: ${problem} (errors ${JSON.stringify(errors)})`);
  return { page, errors, foreign };
}

// Waits until fn() holds in the page, looking again on a timer rather than at animation frames:
// pages that run side by side are background tabs, and a hidden page makes no animation frames,
// so a wait that looked only then would never look again.
export const until = (page, fn, options = {}, ...args) => page.waitForFunction(fn, { polling: 20, ...options }, ...args);

// The device pixels of a box (CSS px) in a screenshot of the whole window, decoded by the
// browser: { width, height, data } (RGBA).
export async function screenPixels(page, box, ratio = 1) {
  const png = await page.screenshot({ encoding: 'base64' });
  const device = (v) => Math.round(v * ratio);
  return page.evaluate(async (data, x, y, width, height) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { width, height, data: Array.from(g.getImageData(x, y, width, height).data) };
  }, png, device(box.x), device(box.y), device(box.width), device(box.height));
}

export const idle = (page) => page.evaluate(() => window.sx.idle());
export const cells = (page) => page.evaluate(() => window.sx.cells());

// Keys as the browser names them, with the DOS codes the program must read for each.
const Named = {
  Enter: [13], Escape: [27], Tab: [9], Backspace: [8],
  F1: [0, 59], PageUp: [0, 73], PageDown: [0, 81], ArrowLeft: [0, 75], ArrowRight: [0, 77],
  ArrowUp: [0, 72], ArrowDown: [0, 80], Home: [0, 71], End: [0, 79], Insert: [0, 82],
  Delete: [0, 83],
};

// A session: steps of { keys: ['1', '8', 'Enter'] } (ASCII characters or Named keys) and
// { snap: 'name' }; the page types the keys, the headless machine reads their codes.
export function headlessScript(program, steps, date) {
  const lines = [`program ${program}`];
  if (date) lines.push(`date ${date}`);
  for (const step of steps) {
    if (step.snap) lines.push(`snap ${step.snap}`);
    if (step.keys) {
      const codes = step.keys.flatMap((k) => Named[k] || [k.charCodeAt(0)]);
      lines.push(`keys ${codes.join(' ')}`);
    }
  }
  return lines.join('\n') + '\n';
}

export function headlessRun(program, steps, date) {
  if (!existsSync(screensTool)) {
    throw new Error(`${screensTool} is missing: build the native tree first (make build)`);
  }
  const out = execFileSync(screensTool, { input: headlessScript(program, steps, date) });
  return JSON.parse(out.toString());
}

// Types the session in the page; resolves to { snap name: cells } taken when the program
// waits for the next key with every key before it read.
export async function playSession(page, steps) {
  const shots = {};
  for (const step of steps) {
    if (step.snap) {
      await idle(page);
      shots[step.snap] = await cells(page);
    }
    for (const key of step.keys || []) {
      await page.keyboard.press(key);
    }
  }
  await idle(page);
  return shots;
}

// The clock's eight cells (columns 71-78 of row 25) differ between a real and a virtual
// clock: both sides show them blank before comparing.
export function withoutClock(screen) {
  const copy = screen.slice();
  for (let column = 71; column <= 78; column++) {
    const at = 2 * (24 * 80 + column - 1);
    copy[at] = 32;
    copy[at + 1] = 0;
  }
  return copy;
}

export function clockText(screen) {
  let text = '';
  for (let column = 71; column <= 78; column++) text += String.fromCharCode(screen[2 * (24 * 80 + column - 1)]);
  return text;
}

// The first cells in which two screens differ, for a failure message.
export function differences(expected, actual, limit = 8) {
  const out = [];
  for (let i = 0; i < 4000 && out.length < limit; i += 2) {
    if (expected[i] !== actual[i] || expected[i + 1] !== actual[i + 1]) {
      const cell = i / 2;
      out.push(`(${(cell % 80) + 1},${Math.floor(cell / 80) + 1}): expected ${expected[i]}/${expected[i + 1]}, page ${actual[i]}/${actual[i + 1]}`);
    }
  }
  return out;
}
