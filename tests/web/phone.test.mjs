// The page on phones with the system keyboard open and closed, by touch: every on-screen key
// inside the visible window, the screen (or its magnified view) at the window's width, whole
// sessions of both programs; a word being composed (as Android's keyboards compose) that a
// tapped key ends first; the magnified view's cells upright; large screens sharp at start.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { differences, headlessRun, idle, open, until, useBrowser, withoutClock } from './harness.mjs';
import { headlessSteps, playByTouch } from './by-touch.mjs';

const OnDay = '?date=2026-03-10T10:00:00&log';
const env = useBrowser();

// The window a phone's page has: view (its visible part; less than the phone's screen when the
// system keyboard is open) on a phone of screen size.
const Phones = [
  { view: [320, 568], screen: [320, 568], keyboard: false },
  { view: [320, 300], screen: [320, 568], keyboard: true },
  { view: [360, 740], screen: [360, 740], keyboard: false },
  { view: [360, 350], screen: [360, 740], keyboard: true },
  { view: [360, 400], screen: [360, 740], keyboard: true },
  { view: [412, 400], screen: [412, 915], keyboard: true },
  { view: [390, 844], screen: [390, 844], keyboard: false },
];

async function openPhone(program, phone, ratio = 2) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  page.once('close', () => context.close());
  const [width, height] = phone.view;
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: true, screenWidth: phone.screen[0], screenHeight: phone.screen[1],
  });
  const opened = await open(context, env.server.url, program, OnDay, page);
  await idle(page);
  return { ...opened, cdp };
}

// Two animation frames: what a change of the layout makes has been laid out and fitted.
const settledLayout = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// What shows of the page: the keys (and whether a tap at the middle of each hits it), the
// screen and the magnified view, the header.
const placesOf = (page) => page.evaluate(() => {
  const box = (e) => e.getBoundingClientRect().toJSON();
  const shows = (e) => e.offsetParent !== null && box(e).width > 0;
  return {
    keys: [...document.querySelectorAll('#keys button')].map((b) => {
      const r = box(b);
      return { key: b.dataset.key || b.id, ...r, hit: document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b };
    }),
    screen: shows(document.getElementById('screen')) ? box(document.getElementById('screen')) : null,
    zoom: shows(document.getElementById('zoom-view')) ? box(document.getElementById('zoom-view')) : null,
    header: box(document.querySelector('header')),
    whole: Boolean(window.sx.layout() && window.sx.layout().whole),
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
  };
});

function checkPlaces(at, phone, where) {
  const [width, height] = phone.view;
  const wrong = [];
  if (at.scroll[0] > width || at.scroll[1] > height) wrong.push(`${where}: the page scrolls (${at.scroll})`);
  for (const k of at.keys) {
    if (!k.hit || k.x < 0 || k.y < 0 || k.right > width || k.bottom > height) wrong.push(`${where}: key ${k.key} at ${k.x},${k.y}-${k.right},${k.bottom} is not in reach`);
  }
  if (at.keys.length !== 14) wrong.push(`${where}: ${at.keys.length} keys`);
  // Rows under the screen, never a column beside it.
  const shown = [at.zoom, at.screen].filter(Boolean);
  if (shown.length === 0) wrong.push(`${where}: no screen shows`);
  for (const s of shown) {
    // (the screen at a whole multiple that fills 85 % of the room is as good: sharper)
    if (s.width < (s === at.screen && at.whole ? 0.85 : 1) * width - 12) wrong.push(`${where}: a screen ${s.width} CSS px wide`);
    if (s.bottom > Math.min(...at.keys.map((k) => k.y)) + 1) wrong.push(`${where}: keys beside or over the screen`);
    if (s.y < 0 || s.bottom > height) wrong.push(`${where}: the screen leaves the window`);
  }
  if (phone.keyboard && at.header.height > 40) wrong.push(`${where}: a header of ${at.header.height} CSS px with the keyboard open`);
  return wrong;
}

const Sessions = {
  sxcalc: [
    { tap: 'Enter' }, { text: '18' }, { tap: 'Enter' }, { text: '110010' }, { text: '3010' }, { tap: 'Enter' },
    { snap: 'result' }, { tap: 's' }, { tap: 'F1' }, { tap: 'PageDown' }, { snap: 'help' }, { tap: 'Escape' }, { snap: 'closed' },
  ],
  sxasm: [
    { tap: 'n' }, { tap: 'Enter' }, { text: 'STA 10,X' }, { tap: 'Enter' }, { snap: 'result' }, { tap: 's' },
    { text: 'LDA' }, { tap: 'Backspace' }, { tap: 'ArrowLeft' }, { snap: 'edited' }, { tap: 'Escape' },
  ],
};

describe('phones, the system keyboard open and closed', () => {
  for (const phone of Phones) {
    const where = `${phone.view.join('x')} on a ${phone.screen.join('x')} phone`;
    it(`${where}: every key in reach, the screen at the window's width, a whole session of each program`, async () => {
      for (const program of ['sxcalc', 'sxasm']) {
        const { page, errors, cdp } = await openPhone(program, phone);
        const wrong = checkPlaces(await placesOf(page), phone, `${where}, ${program}`);
        // The whole screen, one tap away, keeps the same rules.
        await page.tap('#zoom-toggle');
        await settledLayout(page);
        wrong.push(...checkPlaces(await placesOf(page), phone, `${where}, ${program}, whole screen`));
        await page.tap('#zoom-toggle');
        assert.deepEqual(wrong, []);
        const steps = Sessions[program];
        const expected = headlessRun(program, headlessSteps(steps));
        const shots = await playByTouch(page, steps, cdp);
        for (const [name, want] of Object.entries(expected.snaps)) {
          assert.deepEqual(withoutClock(shots[name]), withoutClock(want), `${program} ${name}: ${differences(withoutClock(want), withoutClock(shots[name])).join('; ')}`);
        }
        if (!(await page.evaluate(() => window.sx.ended()))) {
          assert.deepEqual(checkPlaces(await placesOf(page), phone, `${where}, ${program}, after the session`), []);
        }
        assert.deepEqual(errors, []);
        await page.close();
      }
    });
  }
});

describe('a word being composed', () => {
  it('"STA " then a composed "10" and a tapped Enter assemble STA 10', async () => {
    const { page, errors, cdp } = await openPhone('sxasm', Phones[3]);
    await playByTouch(page, [{ tap: 'n' }, { tap: 'Enter' }, { text: 'STA ' }], cdp);
    // As an Android keyboard composes: the word grows, and no composition end before the tap.
    for (const text of ['1', '10']) {
      await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    }
    assert.equal(await page.evaluate(() => document.activeElement.id), 'type');
    await page.tap('#keys button[data-key="Enter"]');
    await idle(page);
    const expected = headlessRun('sxasm', [{ keys: ['n', 'Enter', ...'STA 10', 'Enter'] }, { snap: 'result' }]).snaps.result;
    const got = await page.evaluate(() => window.sx.cells());
    assert.deepEqual(withoutClock(got), withoutClock(expected), differences(withoutClock(expected), withoutClock(got)).join('; '));
    assert.match(await page.evaluate(() => window.sx.announced()), /Codigo Objeto 0C0010/);
    // The keyboard's late end of that composition brings nothing twice.
    await cdp.send('Input.imeCommitComposition', {}).catch(() => {});
    await page.evaluate(() => document.getElementById('type').blur());
    await idle(page);
    const keys = await page.evaluate(() => window.sx.keyLog().map((k) => String.fromCharCode(k[0])).join(''));
    assert.equal(keys, 'n\rSTA 10\r');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('readable upright', () => {
  it('at 360x740 the rows being worked on show with cells of at least 7 CSS px, and follow the window that opens', async () => {
    const { page, cdp } = await openPhone('sxcalc', Phones[2], 3);
    const zoomOf = () => page.evaluate(() => window.sx.zoom());
    let zoom = await zoomOf();
    assert.equal(zoom.on, true, 'on by default upright');
    const cell = zoom.box.width / zoom.size.columns;
    assert.ok(cell >= 7, `cells ${cell} CSS px wide`);
    assert.ok(zoom.box.height / zoom.size.rows >= 7 * 16 / 9, 'and in proportion');
    const screen = await page.$eval('#screen', (c) => c.getBoundingClientRect().width / 80);
    assert.ok(screen < 4.5, `the whole screen under it has cells of ${screen} CSS px`);
    // The About box (rows 5 to 22 from 1) is followed; then, past it, a question window.
    assert.ok(zoom.region.row <= 4 && zoom.region.row + zoom.size.rows >= 6, JSON.stringify(zoom.region));
    // Font pixel for font pixel, the view shows what the screen's canvas and the cursor's canvas
    // over it show: the keys typed since the last whole-screen copy included, and the cursor
    // (looked at in a frame where it is on). Returns the font pixels that differ and whether
    // the lit cursor was in the view.
    const differing = () => page.evaluate(async () => {
      const over = document.getElementById('screen-cursor');
      const on = () => new Uint32Array(over.getContext('2d').getImageData(0, 0, over.width, over.height).data.buffer).some((p) => p >>> 24);
      for (let n = 0; n < 60 && !on(); n++) await new Promise(requestAnimationFrame);
      const { region, size } = window.sx.zoom();
      const screen = document.getElementById('screen');
      const k = screen.width / 720;
      const m = size.multiple;
      const view = new Uint32Array(document.getElementById('zoom-view').getContext('2d').getImageData(0, 0, region.columns * 9 * m, region.rows * 16 * m).data.buffer);
      const shown = new Uint32Array(screen.getContext('2d').getImageData(region.column * 9 * k, region.row * 16 * k, region.columns * 9 * k, region.rows * 16 * k).data.buffer);
      const lit = new Uint32Array(over.getContext('2d').getImageData(0, 0, over.width, over.height).data.buffer);
      const { column, row } = window.sx.cursor();
      let wrong = 0;
      let cursorSeen = false;
      for (let y = 0; y < region.rows * 16; y++) {
        for (let x = 0; x < region.columns * 9; x++) {
          let want = shown[y * k * region.columns * 9 * k + x * k];
          const [cx, cy] = [x + region.column * 9 - (column - 1) * 9, y + region.row * 16 - (row - 1) * 16];
          if (cx >= 0 && cx < 9 && cy >= 0 && cy < 16 && lit[cy * k * 9 * k + cx * k] >>> 24) {
            want = lit[cy * k * 9 * k + cx * k];
            cursorSeen = true;
          }
          if (view[y * m * region.columns * 9 * m + x * m] !== want) wrong++;
        }
      }
      return [wrong, cursorSeen];
    });
    await playByTouch(page, [{ tap: 'Enter' }, { text: '18' }, { tap: 'Enter' }, { text: '1' }], cdp);
    assert.deepEqual(await differing(), [0, true], 'font pixels of the view that differ from the screen, a key typed; the cursor lit in it');
    await playByTouch(page, [{ tap: 'Tab' }], cdp);
    assert.equal((await differing())[0], 0, 'font pixels of the view that differ from the screen, a window opened');
    zoom = await zoomOf();
    // "Desea modificar la Bandera" window: rows 5-8, columns 10-46 from 1.
    assert.ok(zoom.region.row <= 4 && zoom.region.row + zoom.size.rows >= 8, JSON.stringify(zoom.region));
    assert.ok(zoom.region.column <= 9 && zoom.region.column + zoom.size.columns >= 46, JSON.stringify(zoom.region));
    // Its pixels are the screen's: some of them are the question window's colours, not black.
    const lit = await page.evaluate(() => {
      const c = document.getElementById('zoom-view');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < data.length; i += 4) n += data[i] + data[i + 1] + data[i + 2] > 0 ? 1 : 0;
      return n / (data.length / 4);
    });
    assert.ok(lit > 0.5, `the view is drawn (${lit})`);
    await page.tap('#zoom-toggle');
    assert.equal((await zoomOf()).on, false, 'one tap shows the screen alone');
    await page.close();
  });
});

describe('large screens', () => {
  it('start sharp at whole multiples: 1600x900 and 3840x2160', async () => {
    for (const [width, height, multiple] of [[1600, 900, 2], [3840, 2160, 5]]) {
      const context = await env.browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await open(context, env.server.url, 'sxcalc', OnDay, page);
      await idle(page);
      const layout = await page.evaluate(() => window.sx.layout());
      assert.ok(layout.whole, `${width}x${height} at ${layout.scale}`);
      assert.equal(layout.multiple, multiple);
      assert.match(await page.$eval('#whole', (b) => b.textContent), /automática/);
      assert.match(await page.$eval('#whole-note', (b) => b.textContent), /múltiplos enteros/);
      await page.setViewport({ width: 700, height: 500, deviceScaleFactor: 1 });
      await until(page, () => /no se aplica/.test(document.getElementById('whole').textContent));
      await context.close();
    }
  });
});

describe('the first screen on a phone', () => {
  it('shows where it stays: nothing that comes after it moves or resizes it, on a slow link', async () => {
    for (const [program, phone] of [['sxasm', Phones[6]], ['sxcalc', Phones[2]]]) {
      const context = await env.browser.createBrowserContext();
      const page = await context.newPage();
      const [width, height] = phone.view;
      await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 200_000, uploadThroughput: 100_000 });
      // The screen's box at every animation frame from the one it first shows at.
      await page.evaluateOnNewDocument(() => {
        window.screenBoxes = [];
        const look = () => {
          const box = document.getElementById('screen')?.getBoundingClientRect();
          if (box && box.width > 0) window.screenBoxes.push([box.x, box.y, box.width, box.height].map(Math.round).join(','));
          requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
      await open(context, env.server.url, program, OnDay, page);
      await idle(page);
      await settledLayout(page);
      const boxes = await page.evaluate(() => window.screenBoxes);
      assert.ok(boxes.length > 0, 'the screen showed');
      assert.deepEqual([...new Set(boxes)], [boxes.at(-1)], `${program} at ${width}x${height}: the screen's boxes (x, y, width, height)`);
      await context.close();
    }
  });
});
