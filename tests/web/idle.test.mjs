// The page while the program waits for a key: the cursor's shape and blink as a VGA draws
// them, only the changed cells put on the canvas, nothing drawn while the page is hidden and
// one frame when it shows again, no audio context between sounds and none at the end,
// and nothing logged unless a test asks.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { idle, open, until, useBrowser } from './harness.mjs';
import { blinkingTextShows, cursorShows, frameAt } from '../../web/js/frames.js';

const OnDay = '?date=2026-03-10T10:00:00';

const env = useBrowser();

// Records every rectangle the page puts, fills or clears on a canvas: [x, y, width, height] in
// font pixels (the screen's canvas and the cursor's are at their multiple), the task it came in
// (window.tasks counts the tasks that drew) and the canvas's id; and the fill styles set.
function recordPuts() {
  window.puts = [];
  window.tasks = 0;
  let inTask = false;
  const mark = () => {
    if (!inTask) {
      inTask = true;
      window.tasks++;
      queueMicrotask(() => {
        inTask = false;
      });
    }
    return window.tasks;
  };
  const note = (canvas, x, y, w, h) => {
    mark();
    const k = { screen: canvas.width / 720, 'screen-cursor': canvas.width / 9 }[canvas.id] || 1;
    window.puts.push([x / k, y / k, w / k, h / k, window.tasks, canvas.id]);
  };
  const proto = CanvasRenderingContext2D.prototype;
  const put = proto.putImageData;
  proto.putImageData = function (image, dx, dy, x = 0, y = 0, w = image.width, h = image.height) {
    note(this.canvas, dx + x, dy + y, w, h);
    return put.call(this, image, dx, dy, x, y, w, h);
  };
  for (const name of ['fillRect', 'clearRect']) {
    const draw = proto[name];
    proto[name] = function (x, y, w, h) {
      note(this.canvas, x, y, w, h);
      return draw.call(this, x, y, w, h);
    };
  }
  // The fill styles set, each with the task it was set in.
  window.styles = [];
  const style = Object.getOwnPropertyDescriptor(proto, 'fillStyle');
  Object.defineProperty(proto, 'fillStyle', {
    get() {
      return style.get.call(this);
    },
    set(value) {
      window.styles.push([String(value), mark()]);
      style.set.call(this, value);
    },
  });
}

// The calculator's form after its About box, the cursor in the opcode field; setUp runs in the
// page before its scripts.
async function calculatorForm(query = OnDay, setUp = null) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(recordPuts);
  if (setUp) await page.evaluateOnNewDocument(setUp);
  await page.goto(`${env.server.url}sxcalc.html${query}`, { waitUntil: 'load' });
  await until(page, () => window.sx && window.sx.cells() !== null);
  await idle(page);
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  await idle(page);
  return { page, close: () => context.close() };
}

// The scan lines in which the cursor's cell looks different between its frames over ms (its
// cell is a blank: lit lines are the cursor's), as the screen's canvas and the cursor's canvas
// laid over it show them together; and where the cursor's canvas lies against the cell
// in the frames it is lit in.
const cursorLines = async (page, ms) => {
  const [looks, offsets] = await page.evaluate((ms) => new Promise((resolve) => {
    const { column, row } = window.sx.cursor();
    const canvas = document.getElementById('screen');
    const over = document.getElementById('screen-cursor');
    const k = canvas.width / 720; // device pixels a font pixel
    const g = canvas.getContext('2d');
    const seen = new Set();
    const offsets = new Set();
    const end = performance.now() + ms;
    const look = () => {
      const data = new Uint32Array(g.getImageData((column - 1) * 9 * k, (row - 1) * 16 * k, 9 * k, 16 * k).data.buffer);
      const lit = new Uint32Array(over.getContext('2d').getImageData(0, 0, 9 * k, 16 * k).data.buffer);
      const at = (p) => (lit[p] >>> 24 ? lit[p] : data[p]); // the cursor's canvas where it is not clear
      seen.add(Array.from({ length: 16 }, (_, y) => at((y * k) * 9 * k + 4 * k)).join(','));
      // Where it lies matters while it is lit: a clear canvas shows nothing, wherever it is.
      if (lit.some((p) => p >>> 24)) {
        const [a, b] = [canvas.getBoundingClientRect(), over.getBoundingClientRect()];
        const off = [b.left - a.left - (column - 1) * (a.width / 80), b.top - a.top - (row - 1) * (a.height / 25), b.width - a.width / 80, b.height - a.height / 25];
        offsets.add(Math.max(...off.map(Math.abs)) <= 1 / 64 + 1e-6 ? 'within the layout\'s 1/64 px' : off.join(','));
      }
      if (performance.now() < end) requestAnimationFrame(look);
      else resolve([[...seen], [...offsets]]);
    };
    requestAnimationFrame(look);
  }), ms);
  assert.deepEqual(offsets, ['within the layout\'s 1/64 px'], 'the cursor\'s canvas lies over its cell, as large');
  assert.equal(looks.length, 2, 'the cell has two looks: the cursor on and off');
  const [a, b] = looks.map((l) => l.split(','));
  return a.flatMap((v, y) => (v !== b[y] ? [y] : []));
};

describe('the cursor and the blink', () => {
  it('toggle the cursor every 8 frames and blinking text every 16 of one 70 Hz counter', () => {
    assert.equal(frameAt(1000), 70);
    assert.equal(frameAt(8000 / 70 - 0.01), 7);
    const cursor = Array.from({ length: 34 }, (_, f) => (cursorShows(f) ? 1 : 0)).join('');
    const text = Array.from({ length: 34 }, (_, f) => (blinkingTextShows(f) ? 1 : 0)).join('');
    assert.equal(cursor, '1111111100000000111111110000000011');
    assert.equal(text, '1111111111111111000000000000000011');
  });

  it('the normal cursor lights scan lines 13-14 of the cell, the block cursor all 16', async () => {
    const { page, close } = await calculatorForm();
    assert.deepEqual(await page.evaluate(() => window.sx.cursor()), { visible: true, column: 12, row: 4, start: 6, end: 7 });
    assert.deepEqual(await cursorLines(page, 600), [13, 14]);
    await page.keyboard.press('Insert'); // overwrite mode: the block cursor
    await idle(page);
    assert.deepEqual(await page.evaluate(() => [window.sx.cursor().start, window.sx.cursor().end]), [0, 7]);
    assert.deepEqual(await cursorLines(page, 600), [...Array(16).keys()]);
    await close();
  });

  it('waiting for a key, the blink draws only the cursor\'s canvas, and the screen\'s gets the clock cells alone', async () => {
    const { page, close } = await calculatorForm();
    await page.evaluate(() => window.puts.splice(0));
    // Until the cursor has blinked eight times and the clock changed twice (about 2 s).
    await until(page, () => {
      const frames = (id) => new Set(window.puts.filter((p) => p[5] === id).map((p) => p[4])).size;
      return frames('screen') >= 2 && frames('screen-cursor') >= 8;
    }, { timeout: 10_000 });
    const puts = await page.evaluate(() => window.puts.splice(0));
    const within = ([x, y, w, h], [x0, y0, w0, h0]) => x >= x0 && y >= y0 && x + w <= x0 + w0 && y + h <= y0 + h0;
    const clockCells = [70 * 9, 24 * 16, 8 * 9, 16];
    const onScreen = puts.filter((p) => p[5] === 'screen');
    assert.deepEqual(onScreen.filter((p) => !within(p, clockCells)), [], 'the screen\'s canvas: nothing but the clock cells');
    const cursor = puts.filter((p) => p[5] === 'screen-cursor');
    assert.deepEqual(puts.filter((p) => p[5] !== 'screen' && p[5] !== 'screen-cursor'), [], 'no other canvas');
    assert.deepEqual(cursor.filter((p) => !within(p, [0, 0, 9, 16])), [], 'the cursor\'s canvas: its one cell');
    const tasks = (list) => new Set(list.map((p) => p[4])).size;
    assert.ok(tasks(cursor) >= 8, `the cursor blinks (${tasks(cursor)} frames)`);
    assert.ok(tasks(onScreen) >= 2 && tasks(onScreen) <= 4, `the clock shows its seconds (${tasks(onScreen)} frames)`);
    // Each frame sets each of its colours once (a change of style costs more than a rectangle).
    const styles = await page.evaluate(() => window.styles.splice(0));
    const frames = new Set(puts.map((p) => p[4]));
    for (const task of frames) {
      const set = styles.filter(([, t]) => t === task).map(([colour]) => colour);
      assert.ok(set.length <= new Set(set).size, `frame ${task} sets ${set.length} styles for ${new Set(set).size} colours`);
    }
    await close();
  });
});

describe('the text copy', () => {
  it('follows a change of the clock\'s second in the text of its row alone', async () => {
    const { page, close } = await calculatorForm();
    await page.evaluate(() => {
      const copy = document.getElementById('screen-text');
      window.textChanges = [];
      new MutationObserver((records) => {
        for (const r of records) window.textChanges.push(r.type === 'characterData' ? [...copy.childNodes].indexOf(r.target) : r.type);
      }).observe(copy, { subtree: true, childList: true, characterData: true });
    });
    for (let change = 0; change < 2; change++) {
      const textBefore = await page.evaluate(() => window.sx.text());
      await until(page, (before) => window.sx.text() !== before, { timeout: 5000 }, textBefore);
    }
    const [changes, lines, clock] = await page.evaluate(() => [window.textChanges, window.sx.text().split('\n'),
      String.fromCharCode(...window.sx.cells().filter((_, k) => k % 2 === 0).slice(24 * 80 + 70, 24 * 80 + 78))]);
    assert.ok(changes.length >= 2 && changes.every((c) => c === 24), `the nodes rewritten: ${changes.join(' ')}`);
    assert.equal(lines.length, 25);
    assert.equal(lines[24].slice(70, 78), clock, 'the last row shows the clock as the screen does');
    await close();
  });
});

describe('a hidden page', () => {
  it('draws nothing while hidden, follows in its text copy, and one frame brings it up to date', async () => {
    const { page, close } = await calculatorForm();
    const cdp = await page.createCDPSession();
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await until(page, () => document.hidden);
    await page.evaluate(() => window.puts.splice(0));
    // Hidden for two changes of the clock's second in the text copy: a whole second at least.
    for (let change = 0; change < 2; change++) {
      const textBefore = await page.evaluate(() => window.sx.text());
      await until(page, (before) => window.sx.text() !== before, { timeout: 5000 }, textBefore);
    }
    assert.deepEqual(await page.evaluate(() => window.puts.splice(0)), [], 'no canvas work while hidden');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await until(page, () => !document.hidden && window.puts.some((p) => p[1] >= 24 * 16));
    // The canvas shows the screen as it is now: the clock's cells against their text.
    const [canvasClock, cellsClock] = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const k = canvas.width / 720;
      const data = new Uint32Array(canvas.getContext('2d').getImageData(70 * 9 * k, 24 * 16 * k, 8 * 9 * k, 16 * k).data.buffer);
      const pixels = Array.from({ length: 16 * 72 }, (_, p) => data[Math.floor(p / 72) * k * 72 * k + (p % 72) * k]);
      return [pixels, window.sx.cells().slice(2 * (24 * 80 + 70), 2 * (24 * 80 + 78))];
    });
    const glyphRows = await page.evaluate(async () => Array.from(new Uint8Array(await (await fetch('font/cp437-8x16.bin')).arrayBuffer())));
    for (let k = 0; k < 8; k++) {
      const ch = cellsClock[2 * k];
      for (let y = 0; y < 16; y++) {
        const lit = [...Array(8).keys()].filter((x) => (glyphRows[ch * 16 + y] >> (7 - x)) & 1);
        const fg = lit.length ? canvasClock[y * 72 + k * 9 + lit[0]] : null;
        for (const x of lit) assert.equal(canvasClock[y * 72 + k * 9 + x], fg, `clock cell ${k} line ${y}`);
      }
    }
    await close();
  });
});

describe('sound and logs', () => {
  it('the audio context goes while nothing sounds, comes for a sound, and is closed when the program ends', async () => {
    const { page, close } = await calculatorForm();
    await until(page, () => window.sx.audio() === 'resting', { timeout: 5000 });
    for (const key of ['Z', 'Z', 'Enter']) await page.keyboard.press(key); // an error window's siren
    await until(page, () => window.sx.audio() === 'running', { timeout: 5000 });
    await until(page, () => window.sx.audio() === 'resting', { timeout: 10_000 });
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape'); // the calculator ends
    await until(page, () => window.sx.ended());
    await until(page, () => window.sx.audio() === 'closed', { timeout: 5000 });
    await close();
  });

  it('an audio context that never starts is given up, and the next sound tries again', async () => {
    // As where no audio device answers: the context's start never ends.
    const { page, close } = await calculatorForm(OnDay, () => {
      window.starts = 0;
      AudioContext.prototype.resume = () => {
        window.starts++;
        return new Promise(() => {});
      };
    });
    for (let error = 1; error <= 2; error++) {
      for (const key of ['Z', 'Z', 'Enter']) await page.keyboard.press(key); // an error window's siren
      await until(page, (n) => window.starts === n && window.sx.audio() !== 'resting', { timeout: 5000 }, error);
      await until(page, () => window.sx.audio() === 'resting', { timeout: 5000 });
      await page.keyboard.press('Enter');
      await idle(page);
    }
    await close();
  });

  it('keeps no tones and no keys unless asked (?log), and then no more than asked', async () => {
    const { page, errors } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await idle(page);
    assert.deepEqual(await page.evaluate(() => [window.sx.tones(), window.sx.keyLog()]), [null, null]);
    await page.close();
    const logged = await open(env.browser, env.server.url, 'sxcalc', `${OnDay}&log=2`);
    await idle(logged.page);
    await logged.page.focus('#screen');
    for (const key of ['Enter', 'Z', 'Z', 'Enter']) await logged.page.keyboard.press(key);
    await idle(logged.page);
    const [tones, keys] = await logged.page.evaluate(() => [window.sx.tones(), window.sx.keyLog()]);
    assert.equal(tones.length, 2, 'the siren played more, two are kept');
    assert.deepEqual(keys, [[13], [90]]);
    assert.deepEqual([...errors, ...logged.errors], []);
    await logged.page.close();
  });
});
