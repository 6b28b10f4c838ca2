// The service worker: after one visit the site runs with the network gone, having fetched
// only what that visit runs before its first screen and the rest after it; and a new deploy
// ends with the new build only, whatever the server says of caching and however the files
// arrive.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { idle, open, root, serve, site, until, useBrowser } from './harness.mjs';

const OnDay = '?date=2026-03-10T10:00:00';

const env = useBrowser();

// The site's description the generated worker carries.
const siteOf = (workerText) => JSON.parse(/const Site = ([^]*?\n\});\n/.exec(workerText)[1]);
const buildOf = (workerText) => /const Build = '([0-9a-f]{16})'/.exec(workerText)[1];
const integrity = (bytes) => `sha256-${createHash('sha256').update(bytes).digest('base64')}`;

// What the page's worker keeps: the names of the caches, and each kept file with the digest
// of what is kept for it.
const kept = (page) => page.evaluate(async () => {
  const names = (await caches.keys()).filter((n) => n.startsWith('sx-'));
  const files = {};
  for (const name of names) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      files[new URL(request.url).pathname.slice(1)] = `sha256-${btoa(String.fromCharCode(...digest))}`;
    }
  }
  return { names, files };
});

// Until the worker has what its page's first visit and the fill after it bring.
const filled = (page, files) => page.waitForFunction(async (wanted) => {
  const names = (await caches.keys()).filter((n) => n.startsWith('sx-'));
  if (names.length !== 1 || !navigator.serviceWorker.controller) return false;
  const cache = await caches.open(names[0]);
  const have = new Set((await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)));
  return wanted.every((f) => have.has(f));
}, { polling: 50, timeout: 60_000 }, files);

describe('offline', () => {
  it('after one visit both programs start with the network off; only the builds this browser runs are kept', async () => {
    // A server of its own, stopped after the first visit: the network is gone for good.
    const server = await serve();
    const context = await env.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      // When the page registers its worker, against its first frame.
      await page.evaluateOnNewDocument(() => {
        const register = ServiceWorkerContainer.prototype.register;
        ServiceWorkerContainer.prototype.register = function (...args) {
          window.registeredAt = performance.now();
          return register.apply(this, args);
        };
      });
      await open(context, server.url, 'sxcalc', OnDay, page);
      await until(page, () => window.registeredAt !== undefined);
      const [first, registered] = await page.evaluate(() => [window.sx.stats.firstFrame, window.registeredAt]);
      assert.ok(first !== null && registered > first, `registered at ${registered} ms, first frame ${first} ms`);
      const worker = await (await fetch(`${server.url}sw.js`)).text();
      const described = siteOf(worker);
      await filled(page, ['index.html', 'sxasm.html', 'sxasm-jspi.wasm', 'sxcalc-jspi.wasm', ...described.programShell, ...described.indexShell]);
      const { names, files } = await kept(page);
      assert.deepEqual(names, [`sx-${buildOf(worker)}`], 'one cache, named after the build');
      assert.ok(!('sxasm.wasm' in files) && !('sxcalc.wasm' in files), `no asyncify build for a browser with JSPI: ${Object.keys(files).join(' ')}`);
      for (const [file, digest] of Object.entries(files)) assert.equal(digest, described.digests[file], file);
      server.stop();
      await new Promise((resolve) => server.child.once('exit', resolve));
      for (const program of ['sxcalc', 'sxasm']) {
        await page.goto(`${server.url}${program}.html${OnDay}`, { waitUntil: 'load' });
        await until(page, () => window.sx && window.sx.cells() !== null, { timeout: 30_000 });
        await idle(page);
        assert.ok(!(await page.evaluate(() => window.sx.ended())), `${program} runs offline`);
      }
      await page.goto(server.url, { waitUntil: 'load' });
      assert.match(await page.$eval('h1', (h) => h.textContent), /Herramientas SIC\/XE/, 'the index page too');
    } finally {
      server.stop();
      await context.close();
    }
  });

  it('the worker carries each file\'s digest, and a change of any file gives it a new build', () => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'sx-site-'));
    try {
      const make = (...extra) => execFileSync('python3', [path.join(root, 'web/make_worker.py'), path.join(root, 'web/sw.js'), dir, path.join(dir, 'sw.js'),
        '--programs', 'b', '--program-shell', 'a.js', '--index-shell', 'a.html', ...extra, '--files', 'a.html', 'a.js', 'b.wasm'], { stdio: 'pipe' });
      const worker = () => {
        make();
        return readFileSync(path.join(dir, 'sw.js'), 'utf8');
      };
      writeFileSync(path.join(dir, 'a.html'), 'one');
      writeFileSync(path.join(dir, 'a.js'), 'two');
      writeFileSync(path.join(dir, 'b.wasm'), 'three');
      const first = worker();
      assert.deepEqual(siteOf(first), {
        programs: ['b'], programShell: ['a.js'], indexShell: ['a.html'],
        digests: { 'a.html': integrity('one'), 'a.js': integrity('two'), 'b.wasm': integrity('three') },
      });
      assert.equal(buildOf(worker()), buildOf(first), 'the same files, the same build');
      writeFileSync(path.join(dir, 'b.wasm'), 'four');
      const second = worker();
      assert.notEqual(buildOf(second), buildOf(first));
      assert.equal(siteOf(second).digests['b.wasm'], integrity('four'));
      assert.throws(() => make('--index-shell', 'c.html'), /c\.html is in a shell but not among the files/);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

// Two builds of the site made from the built one, each marked (sx.js says which; each .wasm
// carries it in a custom section), with their workers written again; no compressed copies.
function twoBuilds(work) {
  const described = siteOf(readFileSync(path.join(site, 'sw.js'), 'utf8'));
  const builds = {};
  for (const version of ['v1', 'v2']) {
    const dir = path.join(work, version);
    cpSync(site, dir, { recursive: true, filter: (f) => !/\.(br|gz)$/.test(f) });
    appendFileSync(path.join(dir, 'sx.js'), `\nwindow.sxDeploy = '${version}';\n`);
    const section = Buffer.from([0, 9, 6, ...Buffer.from(`deploy${version}`)]);
    for (const file of readdirSync(dir).filter((f) => f.endsWith('.wasm'))) appendFileSync(path.join(dir, file), section);
    execFileSync('python3', [path.join(root, 'web/make_worker.py'), path.join(root, 'web/sw.js'), dir, path.join(dir, 'sw.js'),
      '--programs', ...described.programs, '--program-shell', ...described.programShell, '--index-shell', ...described.indexShell,
      '--files', ...Object.keys(described.digests)]);
    const worker = readFileSync(path.join(dir, 'sw.js'), 'utf8');
    builds[version] = { dir, build: buildOf(worker), digests: siteOf(worker).digests };
  }
  return builds;
}

const filesIn = (dir) => readdirSync(dir, { recursive: true }).filter((f) => statSync(path.join(dir, f)).isFile());

// Copies files of a build into the served folder, dated now or, given a date, with that date
// (but sw.js, which a deploy always brings new).
function copy(from, to, files, date) {
  for (const file of files) {
    cpSync(path.join(from, file), path.join(to, file));
    if (date && (file !== 'sw.js' || from.endsWith('v1'))) utimesSync(path.join(to, file), date, date);
  }
}

// Before a deploy is copied: the page notes each new worker the browser tries to install,
// and the state it comes to. The browser looks for a new worker by itself too (after a
// navigation, with a delay of its own), so a try can start before the test's own look.
const watchWorkers = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  window.sxTries = [];
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    const tried = { state: worker.state };
    window.sxTries.push(tried);
    worker.addEventListener('statechange', () => { tried.state = worker.state; });
  });
});

// The worker looks for a new build (as at a visit): the states the tries since watchWorkers
// ended in ('activated', 'redundant'), once at least one was made and all are over.
async function lookForUpdate(page) {
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await until(page, () => window.sxTries.length > 0 && window.sxTries.every((t) => ['activated', 'redundant'].includes(t.state)), { timeout: 60_000 });
  return page.evaluate(() => window.sxTries.map((t) => t.state));
}

describe('a new deploy', () => {
  let work;
  let builds;
  before(() => {
    work = mkdtempSync(path.join(os.tmpdir(), 'sx-deploy-'));
    builds = twoBuilds(work);
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  // The page's build as it runs now, and what its worker keeps, all of one build. The page
  // registers its worker after its first screen; that registration, which looks for a new
  // worker too, is waited for, so that it is over before the next deploy is copied.
  async function runs(page, version) {
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.sx && window.sx.cells() !== null, { timeout: 60_000 });
    await until(page, () => window.sxRegistered === true, { timeout: 60_000 });
    const wasm = await page.evaluate(async () => Array.from(new Uint8Array(await (await fetch('sxcalc-jspi.wasm')).arrayBuffer()).slice(-2)));
    assert.deepEqual([await page.evaluate(() => window.sxDeploy), String.fromCharCode(...wasm)], [version, version], 'the page and its module');
    const { names, files } = await kept(page);
    const { build, digests } = builds[version];
    assert.deepEqual(names, [`sx-${build}`]);
    assert.ok(Object.keys(files).includes('sxcalc-jspi.wasm'));
    for (const [file, digest] of Object.entries(files)) assert.equal(digest, digests[file], `${file} of ${version}`);
  }

  const Long = new Date('2020-01-01T00:00:00Z');
  const Longer = new Date('2019-01-01T00:00:00Z');
  // The host's options, the old build's files' date, the new build's, and whether the new
  // build is copied in two halves: first all but the modules, the worker among them.
  const Hosts = [
    ['a server that says max-age=600', ['--cache-control', 'max-age=600'], null, null, false],
    ['a server that says max-age=600, the deploy copied in two halves', ['--cache-control', 'max-age=600'], null, null, true],
    ['no Cache-Control and the old files last modified long ago', ['--cache-control', 'none'], Long, null, false],
    ['no Cache-Control, the old files last modified long ago, the deploy in two halves', ['--cache-control', 'none'], Long, null, true],
    ['no Cache-Control and the new files dated before the old ones (the server says "not modified")', ['--cache-control', 'none'], Long, Longer, false],
  ];
  for (const [host, options, oldDate, newDate, half] of Hosts) {
    it(`${host}: the new build only`, async () => {
      const live = mkdtempSync(path.join(work, 'live-'));
      const all = filesIn(builds.v1.dir);
      copy(builds.v1.dir, live, all, oldDate);
      const server = await serve(live, ...options);
      const context = await env.browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.evaluateOnNewDocument(() => {
          const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
          navigator.serviceWorker.register = (...args) => {
            const registered = register(...args);
            registered.finally(() => { window.sxRegistered = true; }).catch(() => {});
            return registered;
          };
        });
        await open(context, server.url, 'sxcalc', OnDay, page);
        await filled(page, ['sxasm-jspi.wasm', 'sxcalc-jspi.wasm', 'index.html']);
        await runs(page, 'v1');
        const [first, second] = half ? [all.filter((f) => !f.endsWith('.wasm')), all.filter((f) => f.endsWith('.wasm'))] : [all, []];
        await watchWorkers(page);
        copy(builds.v2.dir, live, first, newDate);
        if (half) {
          const tries = await lookForUpdate(page);
          assert.ok(tries.every((state) => state === 'redundant'), `a worker whose files do not match is not installed: ${tries}`);
          await runs(page, 'v1');
          await watchWorkers(page);
          copy(builds.v2.dir, live, second, newDate);
        }
        // A try made while the files were being copied may have been given up; the last is installed.
        assert.equal((await lookForUpdate(page)).at(-1), 'activated');
        await runs(page, 'v2');
      } finally {
        server.stop();
        await context.close();
      }
    });
  }
});
