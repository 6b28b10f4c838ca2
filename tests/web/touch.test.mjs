// Both programs by touch alone in a phone's viewport: the on-screen keys tapped, the letters
// sent as a system keyboard sends them (text input, no key events), a tap on the About box's
// OK button. The screens must equal the headless machine's for the same keys, cell for cell.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import {
  differences, headlessRun, idle, open, screensTool, useBrowser, withoutClock,
} from './harness.mjs';

const OnDay = '?date=2026-03-10T10:00:00';
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const env = useBrowser();

// A phone's page, in a context of its own (no settings kept from other tests), counting the
// key events it gets.
async function openPhone(program) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  page.once('close', () => context.close());
  await page.setViewport(Phone);
  await page.evaluateOnNewDocument(() => {
    window.keyEvents = 0;
    document.addEventListener('keydown', () => window.keyEvents++, true);
  });
  const opened = await open(context, env.server.url, program, OnDay, page);
  await idle(page);
  return opened;
}

// Steps: { tap: key value } taps that on-screen key, { text } sends the text as a system
// keyboard does, { snap } takes the screen; the headless machine gets the same keys.
function headlessSteps(steps) {
  return steps.map((s) => (s.tap ? { keys: [s.tap] } : s.text ? { keys: [...s.text] } : s));
}

async function playByTouch(page, steps) {
  const cdp = await page.createCDPSession();
  const shots = {};
  for (const step of steps) {
    if (step.snap) {
      await idle(page);
      shots[step.snap] = await page.evaluate(() => window.sx.cells());
    } else if (step.tap) {
      const key = await page.$(`#keys button[data-key="${step.tap}"]`);
      assert.ok(key, `an on-screen key ${step.tap}`);
      const focused = await page.evaluate(() => document.activeElement.id);
      await key.tap();
      await idle(page);
      // (At the end of a run the page moves the focus to its button that starts again.)
      if (!(await page.evaluate(() => window.sx.ended()))) {
        assert.equal(await page.evaluate(() => document.activeElement.id), focused, `the key ${step.tap} leaves the focus where it was`);
      }
    } else if (step.text) {
      // The system keyboard opens with a tap on the screen.
      const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
      await page.touchscreen.tap(box.x + box.width / 2, box.y + 4);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'type', 'the tap gives the text input the focus');
      await cdp.send('Input.insertText', { text: step.text });
    }
  }
  await idle(page);
  return shots;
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
    check: (shots) => assert.match(Buffer.from(shots.assembled.filter((_, i) => i % 2 === 0)).toString('latin1'), /0C80A0/),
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
    const keys = await page.$$eval('#keys button', (bs) => bs.map((b) => [b.dataset.key, b.getBoundingClientRect().height, b.getAttribute('aria-label')]));
    assert.deepEqual(keys.map((k) => k[0]), ['Escape', 'F1', 'Tab', 'Enter', 'Backspace', 'PageUp', 'PageDown', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 's', 'n']);
    assert.ok(keys.every((k) => k[1] >= 44 && k[2]), 'each at least 44 CSS px high, with a name');
    const canvas = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    assert.ok(canvas.right <= Phone.width && canvas.bottom <= Phone.height, 'the screen fits the phone with its keys');
    assert.equal(await page.$eval('#hint', (h) => h.hidden), false, 'upright, the page says a phone turned sideways shows more');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
