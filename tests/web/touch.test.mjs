// Both programs by touch alone in a phone's viewport: the on-screen keys tapped, the letters
// sent as a system keyboard sends them (text input, no key events), a tap on the About box's
// OK button. The screens must equal the headless machine's for the same keys, cell for cell.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import {
  differences, headlessRun, idle, open, screensTool, until, useBrowser, withoutClock,
} from './harness.mjs';
import { headlessSteps, playByTouch } from './by-touch.mjs';

const OnDay = '?date=2026-03-10T10:00:00';
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const env = useBrowser();

// A phone's page, in a context of its own (no settings kept from other tests), counting the
// key events it gets.
async function openPhone(program, viewport = Phone) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  page.once('close', () => context.close());
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    window.keyEvents = 0;
    document.addEventListener('keydown', () => window.keyEvents++, true);
  });
  const opened = await open(context, env.server.url, program, OnDay, page);
  await idle(page);
  return opened;
}

const Sessions = [
  {
    name: 'sxcalc: the typical calculation 18 / 110010 / 3010 gives 1B2010, by touch',
    program: 'sxcalc',
    steps: [
      { snap: 'about' }, { tap: 'Enter' },
      { snap: 'form' }, { text: '18' }, { tap: 'Enter' },
      { snap: 'opcode' }, { text: '110010' },
      { snap: 'flags' }, { text: '3010' }, { tap: 'Enter' },
      { snap: 'result' }, { tap: 'n' },
    ],
    check: (shots) => assert.match(Buffer.from(shots.result.filter((_, i) => i % 2 === 0)).toString('latin1'), /1B2010/),
  },
  {
    name: 'sxasm: an assembled line and the next, then Esc, by touch',
    program: 'sxasm',
    steps: [
      { snap: 'question' }, { tap: 'n' },
      { snap: 'about' }, { tap: 'Enter' },
      { snap: 'capture' }, { text: 'STA 10,X' }, { tap: 'Enter' },
      { snap: 'assembled' }, { tap: 's' },
      { snap: 'again' }, { text: 'LDA' }, { tap: 'Backspace' }, { tap: 'ArrowLeft' },
      { snap: 'edited' }, { tap: 'Escape' },
    ],
    check: (shots) => assert.match(Buffer.from(shots.assembled.filter((_, i) => i % 2 === 0)).toString('latin1'), /0C8010/),
  },
];

describe('a phone session by touch alone equals the headless machine cell for cell', () => {
  for (const session of Sessions) {
    it(session.name, async () => {
      const expected = headlessRun(session.program, headlessSteps(session.steps));
      assert.equal(expected.keysLeft, 0);
      const { page, errors } = await openPhone(session.program);
      assert.equal(await page.$eval('#keys', (k) => k.hidden), false, 'a touch screen shows the on-screen keys');
      const shots = await playByTouch(page, session.steps);
      for (const [name, want] of Object.entries(expected.snaps)) {
        assert.ok(shots[name], `no page screen at ${name}`);
        assert.deepEqual(withoutClock(shots[name]), withoutClock(want),
          `screen ${name} differs: ${differences(withoutClock(want), withoutClock(shots[name])).join('; ')}`);
      }
      session.check(shots);
      assert.equal(await page.evaluate(() => window.keyEvents), 0, 'no key event reached the page');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it("a tap on the About box's OK button closes it as a click does; the keys are big enough for a finger", async () => {
    const { page, errors } = await openPhone('sxcalc');
    assert.equal(await page.evaluate(() => window.sx.mouseShown()), true);
    const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    await page.touchscreen.tap(box.x + ((32 - 0.5) * box.width) / 80, box.y + ((19 - 0.5) * box.height) / 25);
    await idle(page);
    assert.equal(await page.evaluate(() => window.sx.mouseShown()), false, 'the box is closed');
    // The headless reference is the press and release of the mouse test (sessions.test.mjs).
    const form = JSON.parse(execFileSync(screensTool, { input: 'program sxcalc\nmouse 248 144 1\npause 100\nmouse 248 144 0\nsnap form\n' }).toString()).snaps.form;
    const got = await page.evaluate(() => window.sx.cells());
    assert.deepEqual(withoutClock(got), withoutClock(form), differences(withoutClock(form), withoutClock(got)).join('; '));
    const keys = await page.$$eval('#keys button[data-key]', (bs) => bs.map((b) => [b.dataset.key, b.getBoundingClientRect().height, b.getAttribute('aria-label')]));
    assert.deepEqual(keys.map((k) => k[0]), ['Escape', 'F1', 'Tab', 'Enter', 'Backspace', 'PageUp', 'PageDown', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 's', 'n']);
    assert.ok(keys.every((k) => k[1] >= 44 && k[2]), 'each at least 44 CSS px high, with a name');
    const canvas = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    assert.ok(canvas.right <= Phone.width && canvas.bottom <= Phone.height, 'the screen fits the phone with its keys');
    assert.equal(await page.$eval('#hint', (h) => h.hidden), false, 'upright, the page says a phone turned sideways shows more');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Where each part of the page is, and what a tap at the middle of each on-screen key hits.
  const placesOf = (page) => page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    return {
      screen: box(document.getElementById('screen')),
      keys: [...document.querySelectorAll('#keys button[data-key]')].map((b) => {
        const r = box(b);
        return { ...r, hit: document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b };
      }),
      hint: !document.getElementById('hint').hidden,
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    };
  });

  it('on small phones, upright and sideways, the screen takes most of the width and every key stays in reach', async () => {
    for (const [width, height] of [[320, 568], [360, 640], [568, 320], [844, 390]]) {
      const { page, errors } = await openPhone('sxcalc', { ...Phone, width, height, deviceScaleFactor: 2 });
      const at = await placesOf(page);
      const where = `${width}x${height}`;
      assert.deepEqual(at.scroll, [width, height], `${where}: nothing scrolls`);
      assert.ok(at.screen.x >= 0 && at.screen.y >= 0 && at.screen.right <= width && at.screen.bottom <= height, `${where}: the screen inside the window`);
      assert.ok(at.screen.width >= 0.6 * width, `${where}: the screen ${at.screen.width} CSS px wide`);
      assert.equal(at.keys.length, 13);
      for (const key of at.keys) {
        assert.ok(key.hit && key.bottom <= height && key.right <= width, `${where}: a key at ${key.x},${key.y} is in the window and nothing covers it`);
      }
      assert.deepEqual(errors, []);
      await page.close();
    }
  });

  it('the hint to turn the phone goes once it is turned sideways', async () => {
    const { page } = await openPhone('sxcalc');
    assert.equal((await placesOf(page)).hint, true);
    await page.setViewport({ ...Phone, width: Phone.height, height: Phone.width, isLandscape: true });
    await until(page, () => document.getElementById('hint').hidden);
    await page.setViewport(Phone);
    await idle(page);
    assert.equal((await placesOf(page)).hint, false, 'and it does not come back');
    await page.close();
  });

  it('in full screen the on-screen keys stay with the screen, and the end of the run leaves full screen', async () => {
    const { page } = await openPhone('sxcalc', { ...Phone, width: 844, height: 390, isLandscape: true });
    await page.tap('#full');
    await until(page, () => document.fullscreenElement && document.fullscreenElement.id === 'stage');
    const at = await placesOf(page);
    assert.ok(at.keys.every((k) => k.hit), 'every key shows beside the screen');
    for (const key of ['Enter', 'Escape']) {
      await page.tap(`#keys button[data-key="${key}"]`);
      await idle(page);
    }
    await until(page, () => window.sx.ended() && !document.fullscreenElement);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again', 'the button that starts again has the focus');
    await page.close();
  });
});
