import { launch, serve } from './harness.mjs';
const server = await serve(); const browser = await launch();
const ref = await serve('/work/wt/web21/tests/web/reference');
try {
  for (let k = 0; k < 4; k++) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.goto(`${server.url}sxcalc.html?date=2026-03-10T10:00:00`);
    await page.waitForFunction(() => window.sx && window.sx.stats.firstFrame !== null);
    const r = await page.evaluate(() => ({
      first: window.sx.stats.firstFrame,
      nav: (({ responseEnd, domInteractive, domContentLoadedEventEnd }) => ({ responseEnd, domInteractive, domContentLoadedEventEnd }))(performance.getEntriesByType('navigation')[0]),
      res: performance.getEntriesByType('resource').map((e) => `${e.name.split('/').pop()} ${e.startTime.toFixed(1)}-${e.responseEnd.toFixed(1)}`),
    }));
    console.log(JSON.stringify(r));
    await ctx.close();
    const c2 = await browser.createBrowserContext();
    const p2 = await c2.newPage();
    await p2.goto(`${ref.url}frame.html`);
    await p2.waitForFunction(() => window.firstFrame != null);
    console.log(await p2.evaluate(() => [window.firstFrame, performance.getEntriesByType('navigation')[0].responseEnd]));
    await c2.close();
  }
} finally { await browser.close(); server.stop(); ref.stop(); }
