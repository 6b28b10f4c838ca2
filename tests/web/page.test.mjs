// The page itself in headless Chromium: the keys as DOS code pairs (Spanish layouts too),
// the browser's own keys kept from it, the drawn pixels, and the speaker's tones against the
// headless machine's.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { headlessRun, idle, open, playSession, root, screenPixels, until, useBrowser } from './harness.mjs';

const OnDay = '?date=2026-03-10T10:00:00';

const env = useBrowser();

// A key as the browser's input layer sends it (a layout that is not the US one included).
async function sendKey(cdp, { key, code, text = '', modifiers = 0, keyCode = 0 }) {
  const common = { key, code, modifiers, windowsVirtualKeyCode: keyCode };
  await cdp.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, unmodifiedText: text, ...common });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
}
const Alt = 1;
const Ctrl = 2;
const Shift = 8;

describe('keys', () => {
  // Each key with the codes the terminal edition reads for it.
  const Cases = [
    [{ key: 'F1', code: 'F1', keyCode: 112 }, [0, 59]],
    [{ key: 'F1', code: 'F1', keyCode: 112, modifiers: Shift }, [0, 84]],
    [{ key: 'F1', code: 'F1', keyCode: 112, modifiers: Alt }, [0, 104]],
    [{ key: 'F10', code: 'F10', keyCode: 121, modifiers: Ctrl }, [0, 103]],
    [{ key: 'F12', code: 'F12', keyCode: 123 }, [0, 134]],
    [{ key: 'PageUp', code: 'PageUp', keyCode: 33 }, [0, 73]],
    [{ key: 'PageDown', code: 'PageDown', keyCode: 34 }, [0, 81]],
    [{ key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 }, [0, 75]],
    [{ key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37, modifiers: Ctrl }, [0, 115]],
    [{ key: 'ArrowRight', code: 'ArrowRight', keyCode: 39, modifiers: Ctrl }, [0, 116]],
    [{ key: 'ArrowUp', code: 'ArrowUp', keyCode: 38, modifiers: Alt }, [0, 152]],
    [{ key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 }, [0, 80]],
    [{ key: 'Home', code: 'Home', keyCode: 36 }, [0, 71]],
    [{ key: 'Home', code: 'Home', keyCode: 36, modifiers: Ctrl }, [0, 119]],
    [{ key: 'End', code: 'End', keyCode: 35 }, [0, 79]],
    [{ key: 'Insert', code: 'Insert', keyCode: 45 }, [0, 82]],
    [{ key: 'Delete', code: 'Delete', keyCode: 46 }, [0, 83]],
    [{ key: 'Tab', code: 'Tab', keyCode: 9 }, [9]],
    [{ key: 'Tab', code: 'Tab', keyCode: 9, modifiers: Shift }, [0, 15]],
    [{ key: 'Backspace', code: 'Backspace', keyCode: 8 }, [8]],
    [{ key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' }, [13]],
    [{ key: 'Enter', code: 'NumpadEnter', keyCode: 13, text: '\r' }, [13]],
    [{ key: 'Escape', code: 'Escape', keyCode: 27 }, [27]],
    [{ key: 'a', code: 'KeyA', keyCode: 65, text: 'a' }, [97]],
    [{ key: 'A', code: 'KeyA', keyCode: 65, text: 'A', modifiers: Shift }, [65]],
    [{ key: 'x', code: 'KeyX', keyCode: 88, modifiers: Alt }, [0, 45]],
    [{ key: '5', code: 'Digit5', keyCode: 53, modifiers: Alt }, [0, 124]],
    [{ key: '1', code: 'Numpad1', keyCode: 97, text: '1' }, [49]],
    // A Spanish keyboard: ñ and Ñ have keys of their own, ¿ and ¡ too, AltGr+2 gives @.
    [{ key: 'ñ', code: 'Semicolon', keyCode: 192, text: 'ñ' }, [0xa4]],
    [{ key: 'Ñ', code: 'Semicolon', keyCode: 192, text: 'Ñ', modifiers: Shift }, [0xa5]],
    [{ key: '¿', code: 'Equal', keyCode: 221, text: '¿', modifiers: Shift }, [0xa8]],
    [{ key: '¡', code: 'Equal', keyCode: 221, text: '¡' }, [0xad]],
    [{ key: 'ç', code: 'Backslash', keyCode: 191, text: 'ç' }, [0x87]],
    [{ key: '@', code: 'Digit2', keyCode: 50, text: '@', modifiers: Ctrl | Alt }, [64]],
    // A character code page 437 lacks reaches nothing.
    [{ key: '€', code: 'KeyE', keyCode: 69, text: '€', modifiers: Ctrl | Alt }, null],
  ];

  it('every key reaches the program as the code pair the terminal edition reads', async () => {
    const { page, errors } = await open(env.browser, env.server.url, 'sxcalc', '?date=2026-02-14T10:00:00&log');
    await idle(page); // a refused date: the run is over and no key changes the page
    const cdp = await page.createCDPSession();
    for (const [event, codes] of Cases) {
      await page.focus('#screen'); // (after the run Tab moves the focus on)
      const before = (await page.evaluate(() => window.sx.keyLog())).length;
      await sendKey(cdp, event);
      const log = await page.evaluate(() => window.sx.keyLog());
      const label = `${event.modifiers ? `modifiers ${event.modifiers} + ` : ''}${event.key} (${event.code})`;
      if (codes === null) {
        assert.equal(log.length, before, `${label} gives no code`);
      } else {
        assert.deepEqual(log.slice(before), [codes], label);
      }
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('dead keys of a Spanish layout compose: ´ then a gives á, ¨ then u gives ü', async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', '?date=2026-02-14T10:00:00&log');
    await idle(page);
    const cdp = await page.createCDPSession();
    await page.focus('#screen');
    await sendKey(cdp, { key: 'Dead', code: 'Quote', keyCode: 222 });
    await sendKey(cdp, { key: 'á', code: 'KeyA', keyCode: 65, text: 'á' });
    await sendKey(cdp, { key: 'Dead', code: 'Quote', keyCode: 222, modifiers: Shift });
    await sendKey(cdp, { key: 'ü', code: 'KeyU', keyCode: 85, text: 'ü' });
    assert.deepEqual(await page.evaluate(() => window.sx.keyLog()), [[0xa0], [0x81]]);
    await page.close();
  });

  it("the browser's own F1, Tab, Backspace and Esc are kept from it while the screen has focus", async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    await page.focus('#screen');
    await page.evaluate(() => {
      window.seen = [];
      document.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
    });
    for (const key of ['F1', 'Tab', 'Backspace', 'Escape']) {
      await page.keyboard.press(key);
    }
    const seen = await page.evaluate(() => window.seen);
    assert.deepEqual(seen, [['F1', true], ['Tab', true], ['Backspace', true], ['Escape', true]]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab leaves the focus on the screen');
    await page.close();
  });
});

describe('the drawn screen', () => {
  it('draws 9x16 cells in whole multiples (the setting) with the VGA colours; double frames run on across cells', async () => {
    const font = readFileSync(path.join(root, 'web/font/cp437-8x16.bin'));
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await page.setViewport({ width: 1500, height: 950, deviceScaleFactor: 1 });
    await page.click('#whole'); // whole multiples only
    await idle(page);
    await page.keyboard.press('Enter'); // the About box closes: the form shows whole
    await idle(page);
    await until(page, () => window.sx.layout().whole && window.sx.layout().multiple >= 2);
    const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    const scale = box.width / 720;
    assert.ok(Number.isInteger(scale) && scale >= 2, `a whole scale that fits (got ${scale})`);
    assert.equal(box.height, 400 * scale);
    const shot = await screenPixels(page, box);
    const cells = await page.evaluate(() => window.sx.cells());
    const rgb = (x, y) => {
      const i = 4 * (y * scale * shot.width + x * scale);
      return (shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2];
    };
    const Vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
      0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
    // Row 15 is the bottom frame of the input window: a run of double lines (0xCD).
    const row = 15;
    const lineCells = [];
    for (let column = 2; column <= 78; column++) {
      if (cells[2 * ((row - 1) * 80 + column - 1)] === 0xcd) lineCells.push(column);
    }
    assert.ok(lineCells.length > 60, 'the frame row is a run of double lines');
    const attr = cells[2 * ((row - 1) * 80 + lineCells[0] - 1) + 1];
    const fg = Vga[attr & 15];
    const bg = Vga[(attr >> 4) & 7];
    const litRows = [...Array(16).keys()].filter((y) => font[0xcd * 16 + y] === 0xff);
    assert.equal(litRows.length, 2, 'the glyph has two full lines');
    for (const y of litRows) {
      for (let x = (lineCells[0] - 1) * 9; x < lineCells[lineCells.length - 1] * 9; x++) {
        assert.equal(rgb(x, (row - 1) * 16 + y), fg, `pixel (${x}, ${(row - 1) * 16 + y}) of a double line`);
      }
    }
    // Outside 0xC0-0xDF the ninth column is the background: the corner 0xBC ends the frame.
    const corner = 79;
    assert.equal(cells[2 * ((row - 1) * 80 + corner - 1)], 0xbc);
    for (const y of litRows) {
      assert.equal(rgb(corner * 9 - 1, (row - 1) * 16 + y), bg, 'the ninth column of a corner stays blank');
    }
    // Crisp: every pixel is one of the 16 colours, each font pixel a whole square.
    for (let i = 0; i < shot.data.length; i += 4 * 97) {
      const c = (shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2];
      assert.ok(Vga.includes(c), `pixel ${i / 4} is ${c.toString(16)}, not a VGA colour`);
    }
    await page.close();
  });
});

describe('sound', () => {
  // The speaker's changes as [moment in microseconds, hertz]: the same pitches in the same
  // order, and each tone held as long as on the headless machine.
  function compareTones(page, headless) {
    assert.equal(page.length, headless.length, 'as many speaker changes');
    assert.deepEqual(page.map((t) => t[1]), headless.map((t) => t[1]), 'the same pitches in order');
    let heldPage = 0;
    let heldHeadless = 0;
    for (let k = 0; k + 1 < page.length; k++) {
      if (headless[k][1] === 0) continue; // silences may hold across waits for keys
      const p = page[k + 1][0] - page[k][0];
      const h = headless[k + 1][0] - headless[k][0];
      heldPage += p;
      heldHeadless += h;
      assert.ok(Math.abs(p - h) <= 45000, `tone ${k} (${headless[k][1]} Hz) held ${p} us, ${h} us headless`);
    }
    assert.ok(Math.abs(heldPage - heldHeadless) <= 0.02 * heldHeadless + 5000,
      `tones held ${heldPage} us in all, ${heldHeadless} us headless`);
  }

  it("the error window's siren and the capture's tones play as on the headless machine", async () => {
    for (const [program, steps] of [
      ['sxcalc', [{ keys: ['Enter', 'Z', 'Z', 'Enter'] }, { snap: 'error' }, { keys: ['Enter'] }]],
      ['sxasm', [{ keys: ['s', 'Enter', 'L', 'D', 'A', ' ', '#', '5', 'Enter'] }, { snap: 'done' }]],
    ]) {
      const expected = headlessRun(program, steps);
      const { page, errors } = await open(env.browser, env.server.url, program, `${OnDay}&log`);
      await playSession(page, steps);
      const tones = await page.evaluate(() => window.sx.tones());
      assert.ok(expected.tones.length > 10, `${program} plays tones`);
      compareTones(tones, expected.tones);
      assert.deepEqual(errors, []);
      await page.close();
    }
  });

  it('the mute toggle shows its state and the first key starts the audio', async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    await page.focus('#screen');
    assert.equal(await page.evaluate(() => window.sx.audio()), null, 'no audio before a gesture');
    await page.keyboard.press('Enter');
    assert.notEqual(await page.evaluate(() => window.sx.audio()), null, 'the first key starts it');
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'false');
    await page.click('#mute');
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
    assert.match(await page.$eval('#mute', (b) => b.textContent), /apagado/);
    await page.close();
  });
});
