// The page on the devices students carry: the screen inside the window at every width and
// pixel ratio, keys that reach the program after a click anywhere, the browser's zoom keys,
// the focus out of the screen and the live region.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { idle, open, screenPixels, until, useBrowser } from './harness.mjs';

const OnDay = '?date=2026-03-10T10:00:00';
const Vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

const env = useBrowser();

// A page in a context of its own: the settings that other tests keep in the browser's
// storage start afresh.
async function openFresh(program, query = OnDay) {
  const context = await env.browser.createBrowserContext();
  const opened = await open(context, env.server.url, program, query);
  opened.page.once('close', () => context.close());
  return opened;
}

// Headless Chromium's emulation gives no event for a change of the pixel ratio alone (a real
// browser fires the resolution media query's change): the window changes size with it.
async function setWindow(page, width, height, ratio) {
  await page.setViewport({ width: width - 1, height, deviceScaleFactor: ratio });
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
}

// The layout once the page has refitted to the viewport it has now.
async function settled(page) {
  await until(page, () => {
    const l = window.sx.layout();
    const frame = document.getElementById('frame').getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return l && l.ratio === ratio && l.frame.join() === [frame.left, frame.top, frame.width, frame.height].join();
  });
  return page.evaluate(() => ({
    box: document.getElementById('screen').getBoundingClientRect().toJSON(),
    layout: window.sx.layout(),
    ratio: window.devicePixelRatio,
    inner: [window.innerWidth, window.innerHeight],
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
  }));
}

describe('any window, any pixel ratio', () => {
  const Windows = [[320, 568], [390, 844], [600, 800], [640, 480], [1000, 700], [1920, 1080]];
  const Ratios = [1, 1.25, 1.5, 1.75, 2, 3];

  it('the whole screen lies inside the window, on whole device pixels, with no scrolling', async () => {
    const { page, errors } = await openFresh('sxcalc');
    await idle(page);
    const wrong = [];
    for (const [width, height] of Windows) {
      for (const ratio of Ratios) {
        await setWindow(page, width, height, ratio);
        const m = await settled(page);
        const at = `${width}x${height} at ${ratio}`;
        const { box } = m;
        if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height) wrong.push(`${at}: canvas ${JSON.stringify(box)} leaves the window`);
        if (m.scroll[0] > width || m.scroll[1] > height) wrong.push(`${at}: the page scrolls (${m.scroll})`);
        // Snapped to device pixels (the layout keeps 1/64 CSS px).
        for (const v of [box.left, box.top, box.width, box.height]) {
          if (Math.abs(v * ratio - Math.round(v * ratio)) > ratio / 64 + 1e-9) wrong.push(`${at}: ${v} CSS px is not a whole number of device pixels`);
        }
        // The cells keep their shape: 720x400 within a device pixel.
        if (Math.abs(box.width * 400 - box.height * 720) > 720 * 1.01 / ratio) wrong.push(`${at}: ${box.width}x${box.height} is not 9:5`);
        // It fills the room (the frame's width or height, but for the few CSS px, up to 4 a side,
        // that put its corner on a device pixel the layout holds exactly), or stands at a whole
        // multiple that fills 85 % of it.
        const frame = await page.$eval('#frame', (f) => f.getBoundingClientRect().toJSON());
        const fill = m.layout.whole ? 0.85 : 1;
        if (fill * frame.width - box.width > 9 && fill * frame.height - box.height > 9) wrong.push(`${at}: ${box.width}x${box.height} in a frame of ${frame.width}x${frame.height}`);
      }
    }
    assert.deepEqual(wrong, []);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Under Chromium's device emulation at the ratio 3, an edge at 533.33 CSS px (the 1600
  // device rows of the screen) paints as 1599 device rows, for a plain div as for the canvas:
  // the emulation snaps it to a whole CSS px. The ratio 3 is left out of this check.
  it('at whole multiples every pixel of the screen is a VGA colour, at each pixel ratio to 2', async () => {
    const { page } = await openFresh('sxcalc');
    await page.click('#whole');
    await idle(page);
    for (const ratio of Ratios.filter((r) => r <= 2)) {
      await setWindow(page, 1000, 700, ratio);
      const m = await settled(page);
      assert.ok(m.layout.whole, `whole at ${ratio}`);
      assert.equal(Math.round(m.box.width * ratio), 720 * m.layout.multiple, `720 x ${m.layout.multiple} device pixels wide at ${ratio}`);
      const shot = await screenPixels(page, m.box, ratio);
      let strays = 0;
      for (let i = 0; i < shot.data.length; i += 4 * 7) {
        const c = (shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2];
        if (!Vga.includes(c)) strays++;
      }
      assert.equal(strays, 0, `pixels that are no VGA colour at ratio ${ratio}`);
    }
    assert.equal(await page.evaluate(() => localStorage.getItem('sx-escala-entera')), 'si', 'the setting is kept');
    await page.close();
  });

  it('fills a laptop window between whole multiples, and refits to another pixel ratio', async () => {
    const { page } = await openFresh('sxcalc');
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    let m = await settled(page);
    assert.ok(m.box.width > 1200, `a laptop window is filled (${m.box.width} px wide)`);
    assert.equal(m.layout.multiple, 2, 'drawn at the next whole multiple');
    await page.setViewport({ width: 1279, height: 800, deviceScaleFactor: 1.5 });
    m = await settled(page);
    assert.equal(m.layout.ratio, 1.5);
    assert.equal(m.layout.multiple, Math.ceil(m.layout.scale));
    await page.close();
  });
});

describe('the keyboard is never lost', () => {
  // The pages keep their key log (?log).
  const typedSince = (page, before) => page.evaluate((n) => window.sx.keyLog().slice(n), before);
  const logLength = (page) => page.evaluate(() => window.sx.keyLog().length);

  it('after a click on each page button, the header or the empty page, the next keys go to the program', async () => {
    const { page, errors } = await openFresh('sxcalc', `${OnDay}&log`);
    await idle(page);
    for (const target of ['#mute', '#whole', '#whole', '#touch', '#touch', 'header', 'main']) {
      const before = await logLength(page);
      const pressed = await page.$eval('#mute', (b) => b.getAttribute('aria-pressed'));
      if (target === 'main') {
        await page.mouse.click(3, (await page.$eval('main', (e) => e.getBoundingClientRect().bottom)) - 3);
      } else if (target === 'header') {
        await page.mouse.click(5, 5);
      } else {
        await page.click(target);
      }
      await page.keyboard.type('FIX');
      await page.keyboard.press('Enter');
      assert.deepEqual(await typedSince(page, before), [[70], [73], [88], [13]], `keys after a click on ${target}`);
      if (target !== '#mute') {
        assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), pressed, `Enter after ${target} pressed no button`);
      }
    }
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true', 'the one click on Sonido turned it off, and Enter not on again');
    assert.equal(await page.evaluate(() => localStorage.getItem('sx-sin-sonido')), 'si');
    // Full screen: the screen alone, filling the window; the keys still go to the program.
    const before = await logLength(page);
    await page.click('#full');
    await until(page, () => document.fullscreenElement && document.fullscreenElement.id === 'stage');
    const m = await settled(page);
    assert.ok(m.box.width >= m.inner[0] - 9 || m.box.height >= m.inner[1] - 9, `the screen fills the window in full screen (${m.box.width}x${m.box.height})`);
    await page.keyboard.press('1');
    assert.deepEqual(await typedSince(page, before), [[49]], 'keys after a click on Pantalla completa');
    await page.evaluate(() => document.exitFullscreen());
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.sx && window.sx.cells() !== null);
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true', 'the sound setting is remembered');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("the browser's zoom keys are not typed, and F6 takes the focus out of the screen", async () => {
    const { page } = await openFresh('sxcalc', `${OnDay}&log`);
    await idle(page);
    await page.focus('#screen');
    await page.evaluate(() => {
      window.seen = [];
      document.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
    });
    const before = await logLength(page);
    for (const key of ['Equal', 'Minus', 'Digit0', 'KeyT']) {
      await page.keyboard.down('Control');
      await page.keyboard.press(key);
      await page.keyboard.up('Control');
    }
    assert.deepEqual(await typedSince(page, before), [], 'no code for Ctrl with a character');
    const seen = await page.evaluate(() => window.seen.filter(([k]) => k !== 'Control'));
    assert.deepEqual(seen, [['=', false], ['-', false], ['0', false], ['t', false]], 'left to the browser');

    await page.keyboard.press('F6');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'mute', 'F6 leaves the screen');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'whole', 'Tab then moves among the buttons');
    assert.deepEqual(await typedSince(page, before), [], 'neither F6 nor that Tab reached the program');
    await page.keyboard.press('1');
    assert.deepEqual(await typedSince(page, before), [[49]], 'a key for the program still reaches it');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'and brings the focus back');
    await page.close();
  });

  it('by keyboard alone: a pressed setting looks pressed, F6 leaves full screen, Tab works after the end', async () => {
    const { page } = await openFresh('sxcalc', OnDay);
    await idle(page);
    const look = (id) => page.$eval(`#${id}`, (b) => {
      const c = getComputedStyle(b);
      return [c.backgroundColor, c.color, c.borderStyle].join(' ');
    });
    const unpressed = await look('whole');
    await page.keyboard.press('F6');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#whole', (b) => b.getAttribute('aria-pressed')), 'true');
    assert.notEqual(await look('whole'), unpressed, 'Escala entera pressed does not look as it did');
    assert.equal(await look('touch'), unpressed, 'Teclas en pantalla, not pressed, looks as it did');

    await page.click('#full');
    await until(page, () => document.fullscreenElement !== null);
    await page.keyboard.press('F6');
    await until(page, () => document.fullscreenElement === null);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'mute', 'the buttons F6 goes to are on the page again');

    await page.focus('#screen');
    await page.keyboard.press('Escape'); // the About box
    await idle(page);
    await page.keyboard.press('Escape'); // the program ends
    await until(page, () => window.sx.ended());
    await page.focus('#screen');
    await page.keyboard.press('Tab');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'after the end Tab moves the focus on');
    await page.close();
  });
});

describe('screen readers', () => {
  it("the live region says the error window's words without its frame; every button has a name", async () => {
    const { page } = await openFresh('sxcalc');
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await idle(page);
    for (const key of ['Z', 'Z', 'Enter']) await page.keyboard.press(key);
    await idle(page);
    const said = await page.evaluate(() => window.sx.announced());
    assert.match(said, /Formato Hexadecimal Invalido/);
    assert.match(said, /PULSE <ENTER> PARA CONTINUAR/);
    assert.doesNotMatch(said, /[\u2500-\u259f]/, 'no frame or shade characters');
    const region = await page.$eval('#announce', (e) => [e.getAttribute('aria-live'), e.textContent]);
    assert.deepEqual(region, ['polite', said]);
    // Typing into a field says nothing new: the reader echoes the keys itself.
    await page.keyboard.press('Enter');
    await idle(page);
    const closed = await page.evaluate(() => window.sx.announced());
    await page.keyboard.press('1');
    await idle(page);
    assert.equal(await page.evaluate(() => window.sx.announced()), closed);
    // A result: the object code is said, and the question after it.
    await page.keyboard.press('Backspace');
    for (const key of ['1', '8', 'Enter', ...'110010', ...'3010', 'Enter']) await page.keyboard.press(key);
    await idle(page);
    assert.match(await page.evaluate(() => window.sx.announced()), /1B2010\nDESEAS SEGUIR CON EL PROGRAMA \[S\/N\]/);
    const names = await page.$$eval('button', (bs) => bs.map((b) => b.getAttribute('aria-label') || b.textContent.trim()));
    assert.ok(names.every((n) => n.length > 0), 'every button is named');
    assert.equal(await page.$eval('html', (e) => e.lang), 'es');
    assert.ok(await page.$eval('#screen', (c) => c.getAttribute('aria-label').length > 0), 'the canvas has a text alternative');
    await page.close();
  });
});
