// Many program pages started side by side in one browser, as the browser tests do, counting
// the pages that have not started (window.sx.cells() !== null) within a deadline; for each
// such page it prints what the page did: its requests and how each ended, its console, the
// worker's state, the resource timings and the loading steps it reached. Not run by the tests:
//
//   node tests/web/stress-start.mjs [--pages N] [--parallel P] [--timeout SECONDS] [--round R]
//   [--hold MS]
//
// --round R: a new browser context every R pages, its first sxasm page and first sxcalc page
// alone, as the reference screens' test opens them, then P at a time; so that the worker's
// install, activation and first background fill come again and again beside starting pages.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { idle, launch, root, serve } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at < 0 ? fallback : Number(args[at + 1]);
};
const pages = option('pages', 200);
const parallel = option('parallel', 6);
const timeout = option('timeout', 30) * 1000;
const round = option('round', 0);
const hold = option('hold', 500); // ms a started page stays open, as a test's keys keep it

// The key sessions of the reference screens that keys alone reach: a started page types one,
// as the reference screens' test does, so that the programs run and their modules get hot.
const Tokens = { '<Enter>': 'Enter', '<Esc>': 'Escape', '<Tab>': 'Tab', '<BS>': 'Backspace', '<F1>': 'F1', '<PgUp>': 'PageUp', '<PgDn>': 'PageDown' };
function sessions(dir) {
  const folder = path.join(root, 'tests/golden/screens', dir);
  const found = [];
  for (const name of readdirSync(folder).filter((n) => n.endsWith('.txt'))) {
    const line = readFileSync(path.join(folder, name), 'utf8').split('\n').find((l) => l.startsWith('# keys: '));
    const keys = [];
    for (let rest = line ? line.slice(8) : '<'; rest.length > 0 && keys;) {
      const token = Object.keys(Tokens).find((t) => rest.startsWith(t));
      if (token) {
        keys.push(Tokens[token]);
        rest = rest.slice(token.length);
      } else if (rest === '(none)' || rest[0] === '<' || rest.charCodeAt(0) > 0x7e) {
        break;
      } else {
        keys.push(rest[0]);
        rest = rest.slice(1);
      }
    }
    found.push(keys);
  }
  return found;
}
const Sessions = { sxasm: sessions('asm'), sxcalc: sessions('calc') };

// The page's steps, stamped in the page: fetches begun and settled, compilation, instantiation,
// the worker's registration and control.
function watchSteps() {
  const steps = [];
  window.startSteps = steps;
  const at = (what) => steps.push(`${performance.now().toFixed(0)} ${what}`);
  const wrap = (owner, key, label) => {
    const original = owner[key];
    owner[key] = function (...a) {
      const name = label(a);
      at(`${name} begun`);
      let result;
      try {
        result = original.apply(this, a);
      } catch (e) {
        at(`${name} threw ${e}`);
        throw e;
      }
      Promise.resolve(result).then(() => at(`${name} settled`), (e) => at(`${name} rejected ${e}`));
      return result;
    };
  };
  wrap(window, 'fetch', (a) => `fetch ${a[0]}`);
  wrap(WebAssembly, 'compileStreaming', () => 'compileStreaming');
  wrap(WebAssembly, 'compile', () => 'compile');
  wrap(WebAssembly, 'instantiate', () => 'instantiate');
  if (navigator.serviceWorker) {
    navigator.serviceWorker.addEventListener('controllerchange', () => at('controllerchange'));
  }
  document.addEventListener('DOMContentLoaded', () => at(`DOMContentLoaded, controlled ${!!navigator.serviceWorker?.controller}`));
  addEventListener('load', () => at('load'));
}

async function dump(page, log) {
  const state = await page.evaluate(async () => {
    const reg = navigator.serviceWorker && (await navigator.serviceWorker.getRegistration());
    const worker = (w) => (w ? `${w.state} ${w.scriptURL}` : null);
    return {
      steps: window.startSteps,
      sx: !!window.sx,
      firstFrame: window.sx?.stats.firstFrame ?? null,
      status: document.getElementById('status')?.textContent,
      controller: worker(navigator.serviceWorker?.controller),
      registration: reg && { installing: worker(reg.installing), waiting: worker(reg.waiting), active: worker(reg.active) },
      resources: performance.getEntriesByType('resource').map((e) => `${e.name} start ${e.startTime.toFixed(0)} worker ${e.workerStart.toFixed(0)} response ${e.responseStart.toFixed(0)}-${e.responseEnd.toFixed(0)} size ${e.transferSize}/${e.encodedBodySize}`),
    };
  }).catch((e) => ({ error: String(e) }));
  console.log(JSON.stringify({ log, state }, null, 1));
}

const server = await serve();
const browser = await launch();
let closing = false;
browser.on('disconnected', () => closing || console.log(`the browser went away after ${started + late} pages`));
let started = 0;
let late = 0;
let controlled = 0;
let slowest = 0;
const lateNames = [];
let next = 0;
const begun = Date.now();

async function one(k, where, program = k % 3 === 0 ? 'sxasm' : 'sxcalc') {
  let page;
  try {
    page = await where.newPage();
  } catch (e) {
    console.log(`#${k}: no new page (${e.message})`); // the driver's, not the page's
    return;
  }
  const log = [];
  const t0 = Date.now();
  const stamp = (what) => log.push(`${Date.now() - t0} ${what}`);
  page.on('request', (r) => stamp(`request ${r.url()}${r.isNavigationRequest() ? ' (navigation)' : ''}`));
  page.on('requestfinished', (r) => stamp(`finished ${r.url()} ${r.response()?.status()} sw ${r.response()?.fromServiceWorker()} cache ${r.response()?.fromCache()}`));
  page.on('requestfailed', (r) => stamp(`failed ${r.url()} ${r.failure()?.errorText}`));
  page.on('console', (m) => stamp(`console ${m.type()} ${m.text()}`));
  page.on('pageerror', (e) => stamp(`pageerror ${e}`));
  await page.evaluateOnNewDocument(watchSteps);
  try {
    await page.goto(`${server.url}${program}.html?date=2026-03-10T10:00:00`, { waitUntil: 'load', timeout });
    await page.waitForFunction(() => window.sx && window.sx.cells() !== null, { polling: 20, timeout: Math.max(1, timeout - (Date.now() - t0)) });
    started++;
    if (await page.evaluate(() => !!navigator.serviceWorker.controller)) controlled++;
    slowest = Math.max(slowest, Date.now() - t0);
    await idle(page);
    await page.focus('#screen');
    const keys = Sessions[program][k % Sessions[program].length];
    for (const key of keys) await page.keyboard.press(key);
    await idle(page);
    await new Promise((resolve) => setTimeout(resolve, Math.random() * hold));
  } catch (e) {
    late++;
    lateNames.push(`#${k} ${program}`);
    stamp(`gave up: ${e.message}`);
    await dump(page, log);
  } finally {
    await page.close().catch(() => {});
    if ((started + late) % 100 === 0) console.log(`${started + late} pages, ${late} not started in time`);
  }
}

async function pass(where, count) {
  const end = next + count;
  if (round) {
    await one(next++, where, 'sxasm');
    await one(next++, where, 'sxcalc');
  }
  await Promise.all(Array.from({ length: parallel }, async () => {
    for (let k = next++; k < end; k = next++) await one(k, where);
  }));
  next = end;
}

if (round) {
  while (next < pages) {
    const context = await browser.createBrowserContext();
    await pass(context, Math.min(round, pages - next));
    await context.close();
  }
} else {
  await pass(browser, pages);
}
console.log(`${pages} pages, ${parallel} at a time${round ? `, a new context every ${round}` : ''}: ${started} started (${controlled} under the worker; slowest ${slowest} ms), ${late} not within ${timeout / 1000} s ${lateNames.join(' ')}; ${((Date.now() - begun) / 1000).toFixed(0)} s`);
closing = true;
await browser.close();
server.stop();
