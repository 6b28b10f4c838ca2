// How the page starts: which build it runs, the ?date= and ?jspi= it is given, the words it
// shows when it cannot start (opened as a file, the module sent with another type, a
// Content-Security-Policy without WebAssembly, a missing or damaged font or module), and its
// first frame, painted before its animation frame comes.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import { idle, open, site, until, useBrowser } from './harness.mjs';
import { buildOf, clockOffsetOf } from '../../web/js/options.js';

const OnDay = '?date=2026-03-10T10:00:00';

const env = useBrowser();

const statusOf = (page) => page.$eval('#status', (s) => [...s.children].map((c) => ({ kind: c.className, text: c.textContent })));

// A page of sxcalc whose answers the test changes: change(request) returns undefined (as the
// server sends it) or { status, headers, body } built from the server's answer.
async function openChanged(change, query = OnDay) {
  // A context of its own, past the service worker: every answer comes from the server.
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', async (request) => {
    const file = new URL(request.url()).pathname.slice(1);
    const changed = change(file);
    if (!changed) {
      request.continue();
      return;
    }
    const answer = await fetch(request.url());
    const body = Buffer.from(await answer.arrayBuffer());
    request.respond({
      status: changed.status ?? 200,
      headers: { 'content-type': answer.headers.get('content-type'), ...changed.headers },
      body: changed.body ? changed.body(body) : body,
    });
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${env.server.url}sxcalc.html${query}`, { waitUntil: 'load' });
  page.once('close', () => context.close());
  page.errors = errors;
  return page;
}

// The page has said why it cannot start, or its program has started.
const settled = (page) => until(page, () => document.querySelector('#status .problem') || (window.sx && window.sx.cells()), { timeout: 60_000 });

describe('the build', () => {
  it('Chromium runs the JSPI build without a parameter; ?jspi=0 and ?jspi=1 force either', async () => {
    for (const [query, build] of [['', 'jspi'], ['&jspi=1', 'jspi'], ['&jspi=0', 'asyncify']]) {
      const { page, errors } = await open(env.browser, env.server.url, 'sxcalc', `${OnDay}${query}`);
      await idle(page);
      assert.equal(await page.evaluate(() => window.sx.build), build, query);
      // Fetched once, by the page's inline script, and that compilation taken over.
      const wasm = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name.replace(/.*\//, '')).filter((n) => n.endsWith('.wasm')));
      const file = build === 'jspi' ? 'sxcalc-jspi.wasm' : 'sxcalc.wasm';
      assert.deepEqual(wasm, [file], query);
      assert.equal(await page.evaluate(() => window.sxStart.url), file, query);
      assert.deepEqual(await statusOf(page), [], query);
      assert.equal(await page.$('[role=alert]'), null, 'the page\'s own check says nothing');
      assert.deepEqual(errors, []);
      await page.close();
    }
  });

  it('any other ?jspi= is reported and the browser decides', () => {
    for (const [asked, available, jspi, reported] of [
      [null, true, true, false], [null, false, false, false], ['1', false, true, false], ['0', true, false, false],
      ['', true, true, true], ['yes', false, false, true], ['true', true, true, true]]) {
      const { jspi: chosen, notice } = buildOf(asked, available);
      assert.equal(chosen, jspi, `?jspi=${asked}`);
      assert.equal(notice !== null, reported, `?jspi=${asked}`);
      if (notice) assert.match(notice.message, /\?jspi=1 .*\?jspi=0[^]*\?jspi=1 .*\?jspi=0/);
    }
  });
});

describe('?date=', () => {
  it('is a valid local date and time or it is named and the real clock runs', () => {
    const valid = clockOffsetOf('2026-03-10T10:00:00');
    assert.equal(valid.notice, null);
    const shown = new Date(Date.now() + valid.offset);
    assert.deepEqual([shown.getFullYear(), shown.getMonth(), shown.getDate(), shown.getHours()], [2026, 2, 10, 10]);
    assert.deepEqual(clockOffsetOf(null), { offset: 0, notice: null });
    assert.equal(clockOffsetOf('2024-02-29T23:59:59').notice, null, 'a leap day');
    for (const bad of ['garbage', '', '2026-03-10', '2026-03-10T10:00', '2026-02-13T24:00:00', '2026-02-30T10:00:00',
      '2026-13-01T10:00:00', '2026-03-10T10:60:00', '2026-03-10T10:00:60', '2025-02-29T10:00:00', '2026-03-10 10:00:00']) {
      const { offset, notice } = clockOffsetOf(bad);
      assert.equal(offset, 0, bad);
      assert.ok(notice && notice.spanish.includes(JSON.stringify(bad)) && /real clock/.test(notice.english), bad);
    }
  });

  it('the page shows the notice and runs the program on the real clock', async () => {
    const { page, errors } = await open(env.browser, env.server.url, 'sxcalc', '?date=2026-02-13T24:00:00');
    const status = await statusOf(page);
    assert.equal(status.length, 1);
    assert.equal(status[0].kind, 'notice');
    assert.match(status[0].text, /"2026-02-13T24:00:00" no es una fecha y hora válida.*reloj del equipo[^]*is not a valid date and time/);
    assert.ok(await page.$eval('#status', (s) => s.getBoundingClientRect().height > 0), 'the notice shows');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a long one is shown once, cut, and wrapped inside the window', async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', `?date=${'9'.repeat(20000)}`);
    const [notice] = await statusOf(page);
    assert.equal((notice.text.match(/9{40}/g) || []).length, 1, notice.text.slice(0, 300));
    assert.ok(notice.text.length < 400, `${notice.text.length} characters`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), 'no wider than the window');
    await page.close();
  });
});

describe('when the page cannot start', () => {
  it('a first visit whose other files do not come (the server gone after the page), or only its style sheet, says so', async () => {
    for (const [what, refused] of [['every other file', (file) => file !== '/sxcalc.html'], ['the style sheet', (file) => file === '/sx.css']]) {
      const context = await env.browser.createBrowserContext();
      const page = await context.newPage();
      await page.setRequestInterception(true);
      page.on('request', (request) => (refused(new URL(request.url()).pathname) ? request.abort() : request.continue()));
      await page.goto(`${env.server.url}sxcalc.html${OnDay}`, { waitUntil: 'load' });
      const alert = await page.waitForSelector('[role=alert]', { timeout: 10_000 });
      assert.match(await alert.evaluate((a) => a.textContent), /No llegaron todos los archivos[^]*Not all of the page's files arrived/, what);
      await context.close();
    }
  });

  it('a policy that refuses the service worker: the program runs and the page says the site will not work offline', async () => {
    for (const [policy, refused] of [["require-trusted-types-for 'script'; trusted-types 'none'", true], ["require-trusted-types-for 'script'", false]]) {
      const page = await openChanged((file) => (file === 'sxcalc.html' ? { headers: { 'content-security-policy': policy } } : undefined));
      await settled(page);
      await idle(page);
      if (refused) {
        await page.waitForSelector('#status .notice');
        const status = await statusOf(page);
        assert.equal(status.length, 1, JSON.stringify(status));
        assert.match(status[0].text, /no funcionará sin conexión[^]*will not work offline/);
      } else {
        await until(page, () => navigator.serviceWorker.getRegistration().then((r) => r !== undefined));
        assert.deepEqual(await statusOf(page), [], policy);
      }
      assert.ok(!(await page.evaluate(() => window.sx.ended())), `${policy}: the program runs`);
      await page.close();
    }
  });

  it('before its first screen the page loads its joined start, and nothing else of its script but the file:// check; the teacher\'s parts come after it', async () => {
    const { page, errors } = await open(env.browser, env.server.url, 'sxasm', OnDay);
    await idle(page);
    const { preloaded, first, scripts } = await page.evaluate(() => ({
      preloaded: [...document.querySelectorAll('link[rel=modulepreload]')].map((l) => l.href),
      first: window.sx.stats.firstFrame,
      scripts: performance.getEntriesByType('resource').filter((e) => /\.js$/.test(e.name)).map((e) => ({ name: e.name, start: e.startTime })),
    }));
    const local = (url) => url.replace(env.server.url, '');
    assert.deepEqual(preloaded.map(local), ['sx.js'], 'the start, one file');
    assert.deepEqual(scripts.filter((s) => s.start < first).map((s) => local(s.name)).sort(), ['js/as-file.js', 'sx.js']);
    for (const name of ['js/teacher.js', 'js/offline.js']) {
      const late = scripts.filter((s) => local(s.name) === name);
      assert.equal(late.length, 1, `${name} is asked for once`);
      assert.ok(late[0].start >= first, `${name} is asked for after the first screen (${late[0].start} >= ${first})`);
    }
    assert.deepEqual(scripts.map((s) => local(s.name)).sort(), ['js/as-file.js', 'js/offline.js', 'js/teacher.js', 'sx.js'], 'no module of the sources on its own');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('opened as a file, it says to serve the folder', async () => {
    const page = await env.browser.newPage();
    await page.goto(pathToFileURL(path.join(site, 'sxcalc.html')).href, { waitUntil: 'load' });
    await page.waitForSelector('#status .problem');
    const [problem] = await statusOf(page);
    assert.match(problem.text, /abierta como archivo \(file:\/\/\).*make web-serve[^]*open as a file.*make web-serve/);
    await page.close();
  });

  it('a module sent as application/octet-stream compiles from its bytes and starts', async () => {
    const page = await openChanged((file) => (file.endsWith('.wasm') ? { headers: { 'content-type': 'application/octet-stream' } } : undefined));
    await settled(page);
    await idle(page);
    assert.deepEqual(await statusOf(page), []);
    assert.ok((await page.evaluate(() => window.sx.text())).length > 0, 'the program drew its screen');
    await page.close();
  });

  const Problems = [
    ['a Content-Security-Policy without WebAssembly', (file) => (file === 'sxcalc.html' ? { headers: { 'content-security-policy': "script-src 'self'" } } : undefined),
      /Content-Security-Policy.*'wasm-unsafe-eval'.*script-src[^]*Content-Security-Policy forbids WebAssembly.*'wasm-unsafe-eval'/],
    ['a missing font', (file) => (file.startsWith('font/') ? { status: 404, body: () => Buffer.from('no') } : undefined),
      /Falta font\/cp437-8x16\.bin \(el servidor respondió 404\)[^]*is missing \(the server answered 404\)/],
    ['a damaged font', (file) => (file.startsWith('font/') ? { body: (b) => b.subarray(0, 1000) } : undefined),
      /tipo de letra font\/cp437-8x16\.bin está dañado \(1000 bytes, no 4096\)[^]*damaged \(1000 bytes, not 4096\)/],
    ['a missing module', (file) => (file.endsWith('.wasm') ? { status: 404, body: () => Buffer.from('no') } : undefined),
      /Falta sxcalc-jspi\.wasm \(el servidor respondió 404\)[^]*make web/],
    ['a damaged module', (file) => (file.endsWith('.wasm') ? { body: (b) => b.subarray(0, b.length / 2) } : undefined),
      /sxcalc-jspi\.wasm está dañado: no es un módulo WebAssembly válido[^]*is damaged: it is not a valid WebAssembly module/],
    ['a page in place of the module', (file) => (file.endsWith('.wasm') ? { headers: { 'content-type': 'text/html' }, body: () => Buffer.from('<p>hello</p>') } : undefined),
      /sxcalc-jspi\.wasm está dañado \(llegó como text\/html\)[^]*\(it came as text\/html\)/],
  ];
  for (const [what, change, words] of Problems) {
    it(`${what}: says so in Spanish and in English`, async () => {
      const page = await openChanged(change);
      await page.waitForSelector('#status .problem', { timeout: 60_000 });
      const status = await statusOf(page);
      assert.equal(status.length, 1, JSON.stringify(status));
      assert.match(status[0].text, words);
      await page.close();
    });
  }

  // A module whose _start traps at once: (func (export "_start") unreachable), with a memory.
  const Trap = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00,
    0x03, 0x02, 0x01, 0x00, 0x05, 0x03, 0x01, 0x00, 0x01, 0x07, 0x13, 0x02, 0x06, ...Buffer.from('_start'), 0x00, 0x00,
    0x06, ...Buffer.from('memory'), 0x02, 0x00, 0x0a, 0x05, 0x01, 0x03, 0x00, 0x00, 0x0b]);
  for (const [build, query] of [['JSPI', `${OnDay}&jspi=1`], ['asyncify', `${OnDay}&jspi=0`]]) {
    it(`a module that traps (${build}) is reported once, and the screen it never drew is out of the way`, async () => {
      const page = await openChanged((file) => (file.endsWith('.wasm') ? { body: () => Trap } : undefined), query);
      await page.waitForSelector('#status .problem', { timeout: 60_000 });
      await new Promise((resolve) => setTimeout(resolve, 300)); // a second report would come now
      const status = await statusOf(page);
      assert.deepEqual(status.map((s) => s.kind), ['problem'], JSON.stringify(status));
      assert.match(status[0].text, /^Error: .*unreachable/);
      assert.equal(page.errors.length, 1, `one report on the console too: ${page.errors}`);
      const [stage, words] = await page.evaluate(() => [document.getElementById('stage'), document.querySelector('#status .problem')]
        .map((e) => e.getBoundingClientRect().toJSON()));
      assert.ok(stage.height === 0 || stage.bottom <= words.top, `the stage ${JSON.stringify(stage)} clear of the words ${JSON.stringify(words)}`);
      assert.equal(await page.evaluate(() => document.elementFromPoint(20, document.querySelector('#status .problem').getBoundingClientRect().top + 5).closest('#status') !== null), true);
      await page.close();
    });
  }
});

describe('the first frame', () => {
  // Each cell's pixels on the canvas, summed, but the clock's row and the cursor's cell.
  const cellSums = (page) => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const k = canvas.width / 720;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const { column, row } = window.sx.cursor();
    const sums = [];
    for (let cell = 0; cell < 24 * 80; cell++) {
      let sum = 0;
      const x0 = (cell % 80) * 9 * k;
      const y0 = Math.floor(cell / 80) * 16 * k;
      for (let y = y0; y < y0 + 16 * k; y++) {
        for (let x = x0; x < x0 + 9 * k; x++) sum += data[(y * canvas.width + x) * 4] * 3 + data[(y * canvas.width + x) * 4 + 2];
      }
      sums.push(cell === (row - 1) * 80 + column - 1 ? 0 : sum);
    }
    return sums;
  });

  it('a screen changed after the first one was painted and before its animation frame came is drawn whole', async () => {
    const context = await env.browser.createBrowserContext();
    const held = await context.newPage();
    // The screen's first animation frame is held until the test lets it come.
    await held.evaluateOnNewDocument(() => {
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (draw) => {
        if (draw.name !== 'bound draw' || window.letFrameCome) return request(draw);
        window.letFrameCome = () => request(draw);
        return 0;
      };
    });
    await held.goto(`${env.server.url}sxcalc.html${OnDay}`, { waitUntil: 'load' });
    await until(held, () => window.letFrameCome && window.sx.cells() !== null);
    // Past the next clock second, which changes the clock's few cells only.
    const clock = await held.evaluate(() => window.sx.cells().slice(2 * 24 * 80));
    await until(held, (before) => window.sx.cells().slice(2 * 24 * 80).some((b, i) => b !== before[i]), { timeout: 5_000 }, clock);
    await held.evaluate(() => window.letFrameCome());
    await idle(held);
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    assert.deepEqual(await held.evaluate(() => window.sx.cells().slice(0, 2 * 24 * 80)), await page.evaluate(() => window.sx.cells().slice(0, 2 * 24 * 80)));
    assert.deepEqual(await cellSums(held), await cellSums(page));
    await page.close();
    await context.close();
  });
});
