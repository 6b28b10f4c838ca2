// A teacher's page: a link that types an example (?linea=, ?calculo=), a session replayed from
// the key notation (?teclas=) and stopped by the user's first key, "Grabar" and the link it
// gives, "Compartir" and "Copiar resultado". Every screen is compared with the headless
// machine's for the same keys, cell for cell; the results copied are read from the headless
// machine's screens (the object codes of some lines may change: no test spells them, but for
// lines whose code every version shares).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  cells, differences, headlessRun, headlessScript, idle, open, until, useBrowser, withoutClock,
} from './harness.mjs';
import { keysText, parseKeys, queryValue } from '../../web/js/notation.js';
import { calculationSteps, lineSteps, readOptions, sessionSteps } from '../../web/js/options.js';

const OnDay = '2026-03-10T10:00:00';
const typed = (text) => [...text];

const env = useBrowser();

// The codes of keys named as in the harness (the headless script's keys lines).
const codesOf = (keys) => headlessScript('sxasm', [{ keys }]).split('\n')[1].slice(5).split(' ').map(Number);

function sameScreen(got, want, what) {
  assert.deepEqual(withoutClock(got), withoutClock(want), `${what}: ${differences(withoutClock(want), withoutClock(got)).join('; ')}`);
}

const rowText = (screen, row, from = 1, length = 80) =>
  String.fromCharCode(...Array.from({ length }, (_, k) => screen[2 * ((row - 1) * 80 + from - 1 + k)]));

// The line a result copies, read from a headless screen: the object code between the
// brackets of row 19, the six flags of row 4 when they are shown.
function expectedCopy(program, typedText, screen) {
  const code = /\[\s*([0-9A-F]+)\s*\]/.exec(rowText(screen, 19, 44, 13))[1];
  const flags = [26, 32, 38, 44, 50, 56].map((column) => rowText(screen, 4, column, 1));
  if (program === 'sxcalc') {
    return `${rowText(screen, 4, 12, 2).trim()} ${flags.join('')} ${rowText(screen, 4, 63, 4).trim()}  →  ${code}`;
  }
  const shown = flags.every((f) => f === '0' || f === '1') ? `  (${flags.map((f, k) => `${'nixbpe'[k]}=${f}`).join(' ')})` : '';
  return `${typedText}  →  ${code}${shown}`;
}

// A page in a context of its own (no settings kept), with the clipboard allowed.
async function openPage(program, query, viewport = null) {
  const context = await env.browser.createBrowserContext();
  await context.overridePermissions(env.server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await context.newPage();
  page.once('close', () => context.close().catch(() => {})); // (the browser may be closing)
  if (viewport) await page.setViewport(viewport);
  const opened = await open(context, env.server.url, program, query, page);
  return opened;
}

const replayOver = (page) => until(page, () => ['done', 'stopped', 'refused', 'none'].includes(window.sx.replay().state), { timeout: 90_000 });
const resultShown = (page) => until(page, () => window.sx.text().includes('DESEAS SEGUIR CON EL PROGRAMA'), { timeout: 60_000 }).then(() => idle(page));

describe('the key notation and the options', () => {
  it('reads characters, named keys, modifiers, pauses and braces, and writes them back the same', () => {
    const text = 'n{Enter}STA 10,X{Enter}{F1}{PageDown}{Esc}{pausa:2}{Shift+Tab}{Alt+x}{{}{}}{Left}{pausa:0.5}';
    const { steps } = parseKeys(text);
    assert.deepEqual(steps.slice(0, 3), [{ key: 'n', modifiers: 0 }, { key: 'Enter', modifiers: 0 }, { key: 'S', modifiers: 0 }]);
    assert.deepEqual(steps.slice(-6), [{ key: 'Tab', modifiers: 1 }, { key: 'x', modifiers: 4 }, { key: '{', modifiers: 0 },
      { key: '}', modifiers: 0 }, { key: 'ArrowLeft', modifiers: 0 }, { pause: 0.5 }]);
    assert.deepEqual(steps.filter((s) => s.pause !== undefined), [{ pause: 2 }, { pause: 0.5 }]);
    assert.equal(keysText(steps), text);
    assert.deepEqual(parseKeys('{escape}{ArrowLeft}{f1}').steps.map((s) => s.key), ['Escape', 'ArrowLeft', 'F1']);
    assert.deepEqual(parseKeys('a\tb\n').steps.map((s) => s.key), ['a', 'Tab', 'b', 'Enter']);
    for (const bad of ['{Foo}', '{Enter', '{pausa:0}', '{pausa:61}', '{pausa:1.25}', '{x}', '{Ctrl+Ctrl+x}', 'a\u0001']) {
      assert.ok(parseKeys(bad).error !== undefined, bad);
    }
    assert.equal(queryValue('+LDA #1000'), '%2BLDA%20%231000');
    assert.equal(queryValue('n{Enter}STA 10,X{pausa:2}'), 'n{Enter}STA%2010,X{pausa:2}');
  });

  it('turns ?linea= and ?calculo= into the keys a person types, or names what cannot be typed', () => {
    const keys = (steps) => steps.map((s) => s.key);
    assert.deepEqual(keys(lineSteps('STA 10,X', null).steps), ['n', 'Enter', ...'STA 10,X', 'Enter']);
    assert.deepEqual(keys(lineSteps('LDA #3', 'S').steps).slice(0, 1), ['s']);
    const quiet = lineSteps('LDA #3', 'quizá');
    assert.equal(quiet.steps[0].key, 'n');
    assert.match(quiet.notice.message, /\?sonido="quizá" no vale[^]*is not a choice/);
    assert.deepEqual(keys(calculationSteps('18,110010,3010').steps), ['Enter', '1', '8', 'Enter', ...'110010', ...'3010', 'Enter']);
    for (const [made, words] of [
      [lineSteps('LDA 123456789012', null), /"LDA 123456789012" tiene 16 caracteres y la línea admite de 1 a 15[^]*has 16 characters/],
      [lineSteps('', null), /tiene 0 caracteres/],
      [lineSteps('LDA\n3', null), /no se puede escribir/],
      [calculationSteps('18,11001,3010'), /las banderas "11001" no son seis ceros o unos[^]*are not six zeros or ones/],
      [calculationSteps('18,110010'), /no es código,banderas,dirección/],
      [calculationSteps('180,110010,3010'), /el código "180"/],
      [calculationSteps('18,110010,30100'), /la dirección "30100"/],
      [sessionSteps('n{Enter}{Intro}'), /"{Intro}" no es una tecla de la notación/],
    ]) {
      assert.equal(made.steps, null, String(words));
      assert.match(made.notice.message, words);
      assert.match(made.notice.message, /no se escribe nada y el programa espera como siempre[^]*nothing is typed and the program waits as usual/);
    }
    const options = (search, program) => readOptions(search, { program, jspiAvailable: true });
    assert.match(options('?linea=LDA%20%233', 'sxcalc').notices[0].message, /\?linea= es de sxasm/);
    assert.match(options('?calculo=18,110010,3010', 'sxasm').notices[0].message, /\?calculo= es de sxcalc/);
    const both = options('?teclas=n&linea=FIX', 'sxasm');
    assert.deepEqual(both.typing.steps.map((s) => s.key), ['n']);
    assert.match(both.notices[0].message, /\?linea= no se usa/);
    assert.equal(options('?linea=FIX&grabar=1', 'sxasm').record, true);
    assert.deepEqual(options('?date=2026-03-10T10:00:00&log=3', 'sxasm').notices, []);
    assert.equal(options('?linea=FIX&rapido=1', 'sxasm').fast, true);
    assert.equal(options('?linea=FIX', 'sxasm').fast, false);
    const slow = options('?linea=FIX&rapido=si', 'sxasm');
    assert.equal(slow.fast, false);
    assert.match(slow.notices[0].message, /\?rapido="si" no vale[^]*the usual pace is kept/);
  });
});

// Each link against the headless machine given the same keys; the keys the page put in the
// program's input equal the codes of the keys typed (?log keeps them).
const Links = [
  { program: 'sxasm', query: '?linea=STA%2010,X', keys: ['n', 'Enter', ...typed('STA 10,X'), 'Enter'] },
  { program: 'sxasm', query: '?linea=%2BJSUB%201000&sonido=s', keys: ['s', 'Enter', ...typed('+JSUB 1000'), 'Enter'] },
  // ';' keeps its meaning (F1): the help opens in the middle of the line.
  { program: 'sxasm', query: '?linea=LDA;3', keys: ['n', 'Enter', ...typed('LDA;3'), 'Enter'] },
  { program: 'sxcalc', query: '?calculo=18,110010,3010', keys: ['Enter', '1', '8', 'Enter', ...typed('1100103010'), 'Enter'] },
  {
    program: 'sxasm', query: `?teclas=${queryValue('n{Enter}STA 10,X{Enter}S{F1}{PageDown}{pausa:0.3}{PageUp}{Esc}LDA #3{Enter}')}`,
    keys: ['n', 'Enter', ...typed('STA 10,X'), 'Enter', 'S', 'F1', 'PageDown', 'PageUp', 'Escape', ...typed('LDA #3'), 'Enter'],
  },
];

// A link opened in a page of the browser of on ({ server, browser }), or in one of openPage.
async function checkLink(link, extra = '', on = null) {
  const expected = headlessRun(link.program, [{ keys: link.keys }, { snap: 'end' }]);
  assert.equal(expected.keysLeft, 0);
  const query = `${link.query}&date=${OnDay}&log${extra}`;
  const { page, errors, foreign } = on ? await open(on.browser, on.server.url, link.program, query) : await openPage(link.program, query);
  await replayOver(page);
  await idle(page);
  assert.deepEqual(await page.evaluate(() => window.sx.replay()), { state: 'done', typed: link.keys.length });
  sameScreen(await cells(page), expected.snaps.end, link.query);
  assert.deepEqual((await page.evaluate(() => window.sx.keyLog())).flat(), codesOf(link.keys), 'the codes of the typed keys');
  assert.deepEqual(errors, []);
  assert.deepEqual(foreign, []);
  await page.close();
}

describe('links that type an example', () => {
  for (const link of Links) {
    it(`${link.program}.html${link.query} gives the screen of the same keys typed`, () => checkLink(link));
  }
  it(`${Links[0].query} in the asyncified build (?jspi=0)`, () => checkLink(Links[0], '&jspi=0'));
  // A lecture's link: the keys without the page's pace, the same screens at the end.
  it(`${Links[0].query}&rapido=1 and ${Links[4].query.slice(0, 20)}…&rapido=1`, async () => {
    await checkLink(Links[0], '&rapido=1');
    await checkLink(Links[4], '&rapido=1');
  });

  describe('in Firefox', () => {
    const firefox = useBrowser({ engine: 'firefox' });
    for (const link of [Links[0], Links[3]]) {
      it(`${link.program}.html${link.query}`, () => checkLink(link, '', firefox));
    }
  });

  it('a value that cannot be typed is named under the screen, and the program waits as usual', async () => {
    const first = headlessRun('sxasm', [{ snap: 'question' }]).snaps.question;
    for (const [query, words] of [
      ['?linea=LDA%20%E2%82%AC3', /\?linea="LDA €3": "€" no se puede escribir con el teclado de esta página[^]*"€" cannot be typed/],
      ['?linea=LDA%20123456789012', /tiene 16 caracteres/],
      ['?teclas=n{Enter}{Intro}', /"{Intro}" no es una tecla/],
    ]) {
      const { page, errors } = await openPage('sxasm', `${query}&date=${OnDay}&log`);
      await replayOver(page);
      await idle(page);
      assert.match(await page.$eval('#status', (s) => s.textContent), words, query);
      assert.deepEqual(await page.evaluate(() => window.sx.keyLog()), [], `${query}: nothing typed`);
      sameScreen(await cells(page), first, `${query}: the sound question waits`);
      assert.deepEqual(errors, []);
      await page.close();
    }
  });
});

describe('a replayed session', () => {
  it("stops at the user's first key; the program carries on with the user", async () => {
    const { page } = await openPage('sxasm', `?teclas=n{Enter}{pausa:30}LDA 1000{Enter}&date=${OnDay}`);
    await until(page, () => window.sx.replay().typed === 2, { timeout: 30_000 });
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.type('FIX');
    await page.keyboard.press('Enter');
    await resultShown(page);
    assert.deepEqual(await page.evaluate(() => window.sx.replay()), { state: 'stopped', typed: 2 });
    const expected = headlessRun('sxasm', [{ keys: ['n', 'Enter', ...typed('FIX'), 'Enter'] }, { snap: 'end' }]);
    sameScreen(await cells(page), expected.snaps.end, 'the user\'s line');
    await page.close();
  });

  it('"Grabar" records keys and pauses, and its link replays the same screens', async () => {
    const { page } = await openPage('sxasm', `?date=${OnDay}`);
    await idle(page);
    await page.click('#record');
    assert.equal(await page.evaluate(() => window.sx.recording()), true);
    assert.equal(await page.$eval('#record', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.focus('#screen');
    await page.keyboard.press('n');
    await page.keyboard.press('Enter');
    await idle(page);
    // A pause: the program's clock moves on twice (more than a second).
    for (let k = 0; k < 2; k++) {
      const clock = await page.evaluate(() => window.sx.text().slice(-8));
      await until(page, (before) => window.sx.text().slice(-8) !== before, { timeout: 5000 }, clock);
    }
    await page.keyboard.type('LDA #3');
    await page.keyboard.press('Enter');
    await resultShown(page);
    const recorded = await cells(page);
    await page.click('#record');
    await until(page, () => window.sx.given() !== null, { timeout: 5000 });
    const link = await page.evaluate(() => window.sx.given());
    assert.match(link, /\/sxasm\.html\?teclas=n\{Enter\}\{pausa:[12](\.\d)?\}LDA%20%233\{Enter\}$/);
    assert.equal(await page.evaluate(() => window.sx.recording()), false);
    assert.match(await page.$eval('#status', (s) => s.textContent), /Grabación de 9 teclas/);
    const again = await openPage('sxasm', '', null);
    await again.page.goto(`${link}&date=${OnDay}`);
    await until(again.page, () => window.sx && window.sx.replay().state === 'done', { timeout: 90_000 });
    await idle(again.page);
    sameScreen(await cells(again.page), recorded, 'the replayed recording');
    await again.page.close();
    await page.close();
  });

  it('"Grabar" once keys were typed starts the run again, recording from its start', async () => {
    const { page } = await openPage('sxasm', `?date=${OnDay}`);
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.press('n');
    await idle(page);
    await Promise.all([page.waitForNavigation(), page.click('#record')]);
    await until(page, () => window.sx && window.sx.cells() !== null);
    assert.match(page.url(), /\?date=.*&grabar=1$/);
    // Recording from the start (the teacher's parts come once the first screen is drawn).
    await until(page, () => window.sx.recording());
    assert.match(await page.$eval('#status', (s) => s.textContent), /Grabando/);
    await page.close();
  });
});

// Five lines and five calculations typed, "Copiar resultado" after each: the clipboard holds
// the line read from the headless machine's screen.
const Copies = [
  { program: 'sxasm', first: ['n', 'Enter'], next: ['S'], items: ['LDA #3', 'STA 10,X', '+JSUB 1000', 'FIX', 'ADDR A,S'].map((line) => ({ text: line, keys: typed(line) })) },
  {
    program: 'sxcalc', first: ['Enter'], next: ['S'],
    items: ['18,110010,3010', '00,010000,0003', '28,110001,0100', '0C,110000,0FF', '18,110100,6010'].map((c) => {
      const [opcode, flags, address] = c.split(',');
      return { text: c, keys: [...typed(opcode), 'Enter', ...typed(flags), ...typed(address)] };
    }),
  },
];

describe('"Copiar resultado" and "Compartir"', () => {
  for (const { program, first, next, items } of Copies) {
    it(`${program}: five results copied as one line each`, async () => {
      const steps = [{ keys: first }];
      items.forEach((item, k) => steps.push({ keys: [...item.keys, 'Enter'] }, { snap: `r${k}` }, { keys: next }));
      const expected = headlessRun(program, steps);
      const lines = items.map((item, k) => expectedCopy(program, item.text, expected.snaps[`r${k}`]));
      // Two whose codes every version gives.
      assert.equal(lines[0], program === 'sxasm' ? 'LDA #3  →  010003  (n=0 i=1 x=0 b=0 p=0 e=0)' : '18 110010 3010  →  1B2010');
      const { page, errors } = await openPage(program, `?date=${OnDay}`);
      await idle(page);
      await page.focus('#screen');
      for (const key of first) await page.keyboard.press(key);
      for (const [k, item] of items.entries()) {
        for (const key of [...item.keys, 'Enter']) await page.keyboard.press(key);
        await resultShown(page);
        sameScreen(await cells(page), expected.snaps[`r${k}`], item.text);
        await page.click('#copy');
        await until(page, (want) => window.sx.given() === want, { timeout: 5000 }, lines[k]);
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), lines[k]);
        assert.equal(await page.$eval('#announce', (e) => e.textContent), `Resultado, copiado al portapapeles: ${lines[k]}`);
        for (const key of next) await page.keyboard.press(key);
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('"Compartir" by keyboard gives the link of the result on the screen, which makes it again', async () => {
    const { page } = await openPage('sxasm', `?date=${OnDay}`);
    await idle(page);
    await page.focus('#screen');
    for (const key of ['n', 'Enter', ...typed('STA 10,X'), 'Enter']) await page.keyboard.press(key);
    await resultShown(page);
    const shown = await cells(page);
    await page.keyboard.press('F6'); // to the page's buttons, then Tab to "Compartir"
    for (let k = 0; k < 10 && (await page.evaluate(() => document.activeElement.id)) !== 'share'; k++) await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    const link = `${env.server.url}sxasm.html?linea=STA%2010,X`;
    await until(page, (want) => window.sx.given() === want, { timeout: 5000 }, link);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    assert.match(await page.$eval('#status', (s) => s.textContent), /Enlace del último resultado, copiado al portapapeles:[^]*sxasm\.html\?linea=STA%2010,X/);
    // The program still has the keyboard: S is its answer.
    await page.keyboard.press('S');
    await idle(page);
    assert.match(await page.evaluate(() => window.sx.text()), /Introduce la Linea a Ensamblar/);
    const again = await openPage('sxasm', '');
    await again.page.goto(`${link}&date=${OnDay}`);
    await replayOver(again.page);
    await idle(again.page);
    sameScreen(await cells(again.page), shown, 'the shared link');
    await again.page.close();
    await page.close();
  });

  it('by touch, in a phone: "Copiar resultado" before any result says so, after one copies it', async () => {
    const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    const { page } = await openPage('sxcalc', `?calculo=18,110010,3010&date=${OnDay}`, phone);
    await page.tap('#copy');
    // (The live region said so too, until the replay's next screen.)
    assert.match(await page.$eval('#status .shared', (e) => e.textContent), /Todavía no hay resultado[^]*No result on the screen yet/);
    await replayOver(page);
    await idle(page);
    await page.tap('#copy');
    await until(page, () => window.sx.given() === '18 110010 3010  →  1B2010', { timeout: 5000 });
    await page.tap('#share');
    await until(page, (want) => window.sx.given() === want, { timeout: 5000 }, `${env.server.url}sxcalc.html?calculo=18,110010,3010`);
    assert.match(await page.$eval('#announce', (e) => e.textContent), /Enlace del último resultado/);
    await page.close();
  });
});
