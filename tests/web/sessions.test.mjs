// Both programs in headless Chromium: scripted sessions whose screens must equal, cell for
// cell, the headless machine's screens for the same keys; the run's end; the mouse.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import {
  clockText, differences, headlessRun, idle, open, playSession, screensTool, until, useBrowser,
  withoutClock,
} from './harness.mjs';

const Day = '2026-03-10'; // the headless machine's date
const OnDay = `?date=${Day}T10:00:00`;
const typed = (text) => [...text];

const Sessions = [
  {
    name: 'sxcalc: the typical calculation, 18 / 1 1 0 0 1 0 / 3010 gives 1B2010, then N',
    program: 'sxcalc',
    steps: [
      { snap: 'about' }, { keys: ['Enter'] },
      { snap: 'form' }, { keys: [...typed('18'), 'Enter'] },
      { snap: 'opcode' }, { keys: typed('110010') },
      { snap: 'flags' }, { keys: [...typed('3010'), 'Enter'] },
      { snap: 'result' }, { keys: ['N'] },
    ],
    check: (shots) => {
      const text = rowText(shots.result, 19);
      assert.match(text, /1B2010/, 'the object code on row 19');
    },
  },
  {
    name: 'sxcalc: an error window closed with Enter, F1 and page turns, a Tab correction',
    program: 'sxcalc',
    steps: [
      { keys: ['Enter'] },
      { keys: [...typed('ZZ'), 'Enter'] },
      { snap: 'error' }, { keys: ['Enter'] },
      { snap: 'closed' }, { keys: ['F1'] },
      { snap: 'help' }, { keys: ['PageDown'] },
      { snap: 'page-down' }, { keys: ['PageUp'] },
      { snap: 'page-up' }, { keys: ['Escape'] },
      { snap: 'help-closed' }, { keys: [...typed('18'), 'Enter', '1'] },
      { snap: 'before-tab' }, { keys: ['Tab'] },
      { snap: 'after-tab' }, { keys: ['0'] },
      { snap: 'corrected' },
    ],
    check: (shots) => {
      assert.match(screenText(shots.error), /Formato Hexadecimal Invalido/);
      assert.match(screenText(shots.help), /Pagina 1/);
    },
  },
  {
    name: 'sxasm: an assembled line, S for the next one, then the end with Esc',
    program: 'sxasm',
    steps: [
      { snap: 'question' }, { keys: ['n'] },
      { snap: 'about' }, { keys: ['Enter'] },
      { snap: 'capture' }, { keys: [...typed('STA 10,X'), 'Enter'] },
      { snap: 'assembled' }, { keys: ['S'] },
      { snap: 'again' }, { keys: ['Escape'] },
    ],
    check: (shots) => assert.match(screenText(shots.assembled), /0C8010/),
  },
  {
    name: 'sxasm: a line with an error, Backspace and arrows in the capture',
    program: 'sxasm',
    steps: [
      { keys: ['n', 'Enter'] },
      { keys: [...typed('LDX #Q'), 'Enter'] },
      { snap: 'error' }, { keys: ['Enter'] },
      { snap: 'closed' }, { keys: [...typed('LDAX'), 'Backspace', 'ArrowLeft', 'Home', 'End'] },
      { snap: 'edited' }, { keys: [...typed(' @2F'), 'Enter'] },
      { snap: 'assembled' },
    ],
  },
];

function rowText(screen, row) {
  let text = '';
  for (let column = 1; column <= 80; column++) text += String.fromCharCode(screen[2 * ((row - 1) * 80 + column - 1)]);
  return text;
}
function screenText(screen) {
  return Array.from({ length: 25 }, (_, r) => rowText(screen, r + 1)).join('\n');
}
const elapsedMasked = (text) => text.replace(/Tiempo Transcurrido: \d\d:\d\d:\d\d\.\d\d/, 'Tiempo Transcurrido: <t>');

const env = useBrowser();

// Each session in the default build (JSPI, where Chromium has it); the first of each program
// also in the asyncified build (?jspi=0).
const Runs = [
  ...Sessions.map((session) => ({ session, query: OnDay, label: session.name })),
  ...[Sessions[0], Sessions[2]].map((session) => ({ session, query: `${OnDay}&jspi=0`, label: `${session.name} (asyncify build)` })),
];

// A session typed into a page of the browser of on ({ server, browser }).
async function checkSession(on, session, query) {
  const expected = headlessRun(session.program, session.steps);
  assert.equal(expected.keysLeft, 0, 'the headless run read every key of the session');
  const { page, errors, foreign } = await open(on.browser, on.server.url, session.program, query);
  const shots = await playSession(page, session.steps);
  for (const [name, want] of Object.entries(expected.snaps)) {
    const got = shots[name];
    assert.ok(got, `no page screen at ${name}`);
    assert.deepEqual(withoutClock(got), withoutClock(want),
      `screen ${name} differs: ${differences(withoutClock(want), withoutClock(got)).join('; ')}`);
    if (/^\d\d:\d\d\.\d\d$/.test(clockText(want))) {
      assert.match(clockText(got), /^10:0\d\.\d\d$/, `the clock at ${name} runs from ?date`);
    }
  }
  assert.deepEqual(Object.keys(shots).sort(), Object.keys(expected.snaps).sort());
  session.check?.(shots);
  const end = await page.evaluate(() => ({ ended: window.sx.ended(), code: window.sx.exitCode, closing: window.sx.closing }));
  assert.equal(end.ended, expected.exited, 'the run ended in both or in neither');
  if (expected.exited) {
    assert.equal(end.code, expected.exitCode);
    assert.equal(elapsedMasked(end.closing), elapsedMasked(expected.closing));
    assert.match(end.closing, /Tiempo Transcurrido: \d\d:\d\d:\d\d\.\d\d$/);
    const shown = await page.$eval('#end', (e) => !e.hidden && e.textContent);
    assert.ok(shown && shown.includes(end.closing.split('\n')[0]), 'the closing lines show in the page');
    assert.ok(await page.$('#again'), 'a button starts again');
  }
  assert.deepEqual(errors, []);
  assert.deepEqual(foreign, [], 'no request leaves the origin');
  await page.close();
}

describe('scripted sessions equal the headless machine cell for cell', () => {
  for (const { session, query, label } of Runs) {
    it(label, () => checkSession(env, session, query));
  }
});

// The keyboard sessions in a second engine, Debian's Firefox ESR (the default build: Firefox
// has no JavaScript Promise Integration).
describe('the same sessions in Firefox', () => {
  const firefox = useBrowser({ engine: 'firefox' });
  for (const session of Sessions) {
    it(session.name, () => checkSession(firefox, session, OnDay));
  }
});

describe('the run', () => {
  it('a refused date ends the run with the refusal, as on the headless machine', async () => {
    const expected = headlessRun('sxcalc', [], '2026-02-14');
    const { page, errors } = await open(env.browser, env.server.url, 'sxcalc', '?date=2026-02-14T10:00:00');
    await idle(page);
    const end = await page.evaluate(() => ({ ended: window.sx.ended(), code: window.sx.exitCode, closing: window.sx.closing }));
    assert.ok(expected.exited && end.ended);
    assert.equal(end.code, 0);
    assert.equal(end.closing, expected.closing);
    assert.match(end.closing, /Rechazo la Fecha/);
    // The button starts the program again: a fresh run, refused again on the same date.
    await page.evaluate(() => { window.beforeRestart = true; });
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await until(page, () => window.sx && window.sx.ended());
    assert.equal(await page.evaluate(() => window.beforeRestart), undefined, 'a new page');
    assert.match(await page.evaluate(() => window.sx.closing), /Rechazo la Fecha/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a click on the About box OK button closes it; the pointer shows only meanwhile', async () => {
    const steps = [{ snap: 'about' }, { snap: 'form' }];
    const { page, errors } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    assert.equal(await page.evaluate(() => window.sx.mouseShown()), true);
    const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    const at = (column, row) => [box.x + ((column - 0.5) * box.width) / 80, box.y + ((row - 0.5) * box.height) / 25];
    await page.mouse.move(...at(10, 5)); // away from the button: nothing happens
    await page.mouse.click(...at(10, 5));
    await idle(page);
    assert.equal(await page.evaluate(() => window.sx.mouseShown()), true, 'a click beside the button leaves the box');
    await page.mouse.move(...at(32, 19));
    await page.mouse.down();
    await idle(page); // the program has seen the press (the headless run holds it 100 ms)
    await page.mouse.up();
    await idle(page);
    assert.equal(await page.evaluate(() => window.sx.mouseShown()), false);
    const expected = headlessRun('sxcalc', steps.slice(0, 1)).snaps.about;
    const headlessForm = clickRun();
    const got = await page.evaluate(() => window.sx.cells());
    assert.notDeepEqual(withoutClock(got), withoutClock(expected), 'the About box is gone');
    assert.deepEqual(withoutClock(got), withoutClock(headlessForm),
      differences(withoutClock(headlessForm), withoutClock(got)).join('; '));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('the screen text copy holds the 25 rows for screen readers, out of sight', async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    const copy = await page.$eval('#screen-text', (e) => ({ text: e.textContent, box: e.getBoundingClientRect().toJSON(), hidden: e.getAttribute('aria-hidden') }));
    assert.equal(copy.text.split('\n').length, 25);
    assert.match(copy.text, /Datos de Entrada/);
    assert.doesNotMatch(copy.text, /[\u2500-\u259f]/, 'no frame or shade characters');
    assert.ok(copy.box.width <= 1 && copy.box.height <= 1, 'hidden from sight');
    assert.equal(copy.hidden, null, 'not hidden from screen readers');
    await page.close();
  });
});

// The headless screen after a click on the About box's OK button (the same press, 100 ms,
// release that the page gets).
function clickRun() {
  return headlessRunRaw('program sxcalc\nmouse 248 144 1\npause 100\nmouse 248 144 0\nsnap form\n').snaps.form;
}
function headlessRunRaw(script) {
  return JSON.parse(execFileSync(screensTool, { input: script }).toString());
}
