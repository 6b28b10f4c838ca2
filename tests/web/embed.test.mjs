// The page inside another site's page: an iframe of another origin (a course's page on
// another port) runs a link at 900x650 and at 360x260 with no scroll bars, no header in the
// small frame, full screen where the frame allows it; and the site served with the
// Content-Security-Policy of the docs runs, copies a result and is refused nothing.
import assert from 'node:assert/strict';
import http from 'node:http';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, it, before, after } from 'node:test';
import { differences, headlessRun, idle, root, site, until, useBrowser, withoutClock } from './harness.mjs';

const OnDay = '2026-03-10T10:00:00';
// The hash of the program pages' one inline script (their check of their own files), which
// the policy allows.
const inlineHash = () => {
  const page = readFileSync(path.join(site, 'sxasm.html'), 'utf8');
  const script = /<script>([^]*?)<\/script>/.exec(page)[1];
  return `'sha256-${createHash('sha256').update(script).digest('base64')}'`;
};
// The policy docs/backends.md states, with the course's page as the one frame ancestor.
const policy = (ancestor) => `default-src 'none'; script-src 'self' 'wasm-unsafe-eval' ${inlineHash()}; style-src 'self'; ` +
  "img-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; " +
  `form-action 'none'; frame-ancestors 'self' ${ancestor}`;

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.bin': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

// A server on a free port of localhost: answer(pathname) gives { type, body } or null (404).
function server(answer, headers = () => ({})) {
  return new Promise((resolve) => {
    const s = http.createServer(async (request, response) => {
      const found = await answer(new URL(request.url, 'http://localhost').pathname);
      if (!found) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': found.type, 'cache-control': 'no-cache', ...headers() }).end(found.body);
    });
    s.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${s.address().port}/`, close: () => s.close() }));
  });
}

const env = useBrowser();
const servers = { site: null, course: null, coursePage: '' };
before(async () => {
  servers.course = await server(async (name) => (name === '/' ? { type: Types['.html'], body: servers.coursePage } : null));
  servers.site = await server(async (name) => {
    const file = path.join(site, path.normalize(name === '/' ? '/index.html' : name));
    try {
      return { type: Types[path.extname(file)] || 'application/octet-stream', body: await readFile(file) };
    } catch {
      return null;
    }
  }, () => ({ 'content-security-policy': policy(servers.course.url.replace(/\/$/, '')) }));
});
after(() => {
  servers.site?.close();
  servers.course?.close();
});

// A page of its own with its errors, the policy's refusals (in the top page) and the origins
// it asked anything of.
async function newPage() {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  page.once('close', () => context.close().catch(() => {})); // (the browser may be closing)
  const seen = { errors: [], refused: [], origins: new Set() };
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') seen.errors.push(m.text());
  });
  page.on('request', (r) => seen.origins.add(new URL(r.url()).origin));
  await page.evaluateOnNewDocument(() => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation', (e) => window.refused.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  return { page, context, seen };
}

const calculation = () => headlessRun('sxcalc', [{ keys: ['Enter', '1', '8', 'Enter', ...'1100103010', 'Enter'] }, { snap: 'end' }]).snaps.end;
const sameScreen = (got, want) => assert.deepEqual(withoutClock(got), withoutClock(want), differences(withoutClock(want), withoutClock(got)).join('; '));

describe('under its Content-Security-Policy', () => {
  it('the documents give the policy with the hash of the page\'s own inline script', () => {
    for (const file of ['README.md', 'web/index.html', 'docs/backends.md', 'docs/deployment.md']) {
      assert.ok(readFileSync(path.join(root, file), 'utf8').includes(inlineHash()), `${file} names ${inlineHash()}`);
    }
  });
  it('the page runs a link, copies its result and registers its worker, refused nothing', async () => {
    const { page, context, seen } = await newPage();
    await context.overridePermissions(servers.site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.goto(`${servers.site.url}sxcalc.html?calculo=18,110010,3010&date=${OnDay}`, { waitUntil: 'load' });
    await until(page, () => window.sx && window.sx.replay().state === 'done', { timeout: 90_000 });
    await idle(page);
    sameScreen(await page.evaluate(() => window.sx.cells()), calculation());
    await page.click('#copy');
    await until(page, () => window.sx.given() === '18 110010 3010  →  1B2010', { timeout: 5000 });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '18 110010 3010  →  1B2010');
    await until(page, () => navigator.serviceWorker.ready.then(() => true), { timeout: 20_000 });
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    assert.deepEqual(seen.errors, []);
    assert.deepEqual([...seen.origins], [servers.site.url.replace(/\/$/, '')], 'nothing asked of another site');
    await page.close();
  });
});

describe('in an iframe of another origin', () => {
  for (const [width, height, headerShown] of [[900, 650, true], [360, 260, false]]) {
    it(`at ${width}x${height} a link runs, with no scroll bars${headerShown ? '' : ' and no header'}`, async () => {
      const src = `${servers.site.url}sxasm.html?linea=LDA%20%233&date=${OnDay}`;
      servers.coursePage = `<!DOCTYPE html><html lang="es"><link rel="icon" href="data:,"><body style="margin:0">
        <iframe src="${src}" width="${width}" height="${height}" allow="fullscreen; clipboard-write" title="sxasm" style="border:0"></iframe></body></html>`;
      const { page, seen } = await newPage();
      await page.goto(servers.course.url, { waitUntil: 'load' });
      const frame = page.frames().find((f) => f.url().startsWith(servers.site.url));
      assert.ok(frame, 'the frame of the tools');
      await frame.waitForFunction(() => window.sx && window.sx.replay().state === 'done', { polling: 50, timeout: 90_000 });
      await frame.evaluate(() => window.sx.idle());
      const expected = headlessRun('sxasm', [{ keys: ['n', 'Enter', ...'LDA #3', 'Enter'] }, { snap: 'end' }]).snaps.end;
      sameScreen(await frame.evaluate(() => window.sx.cells()), expected);
      const look = await frame.evaluate(() => {
        const root = document.documentElement;
        const scrolling = [...document.querySelectorAll('*')].filter((e) => {
          const style = getComputedStyle(e);
          return ['auto', 'scroll'].includes(style.overflowY) && e.scrollHeight > e.clientHeight && e.clientHeight > 1 && style.opacity !== '0';
        }).map((e) => e.id || e.className || e.tagName);
        const canvas = document.getElementById('screen').getBoundingClientRect();
        return {
          embedded: root.classList.contains('embedded'),
          page: [root.scrollWidth <= root.clientWidth, root.scrollHeight <= root.clientHeight],
          scrolling,
          header: getComputedStyle(document.querySelector('header')).display !== 'none',
          canvas: [canvas.left >= 0, canvas.top >= 0, canvas.right <= innerWidth, canvas.bottom <= innerHeight, canvas.width >= innerWidth * 0.5],
          full: !document.getElementById('full').hidden,
        };
      });
      assert.deepEqual(look, { embedded: true, page: [true, true], scrolling: [], header: headerShown, canvas: [true, true, true, true, true], full: true });
      if (headerShown) {
        const full = await frame.$('#full');
        await full.click();
        await frame.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'stage', { polling: 50, timeout: 5000 });
        await frame.evaluate(() => document.exitFullscreen());
      }
      assert.deepEqual(seen.errors, []);
      await page.close();
    });
  }

  it('without allow="fullscreen" the frame offers no full screen', async () => {
    servers.coursePage = `<!DOCTYPE html><link rel="icon" href="data:,"><iframe src="${servers.site.url}sxcalc.html?date=${OnDay}" width="900" height="650"></iframe>`;
    const { page } = await newPage();
    await page.goto(servers.course.url, { waitUntil: 'load' });
    const frame = page.frames().find((f) => f.url().startsWith(servers.site.url));
    await frame.waitForFunction(() => window.sx && window.sx.cells() !== null, { polling: 50, timeout: 90_000 });
    assert.equal(await frame.evaluate(() => document.getElementById('full').hidden), true);
    await page.close();
  });
});
