// What a blind student hears and what the page says in words: the live region's sentences
// through a whole session of each program (in Chromium and Firefox ESR), nothing of frames or
// shades in the accessibility tree and no empty text box; Sonido following the sound
// question; the on-screen keys gone at the end; the notice of a refused date.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { idle, launch, open, serve, until } from './harness.mjs';
import { after, before } from 'node:test';

const OnDay = '?date=2026-03-10T10:00:00&log';
const Drawing = /[\u2500-\u259f]/;

// Keys typed and the sentences said at the waits, in order. A RegExp stands for a help page.
const Sessions = [
  {
    program: 'sxcalc',
    keys: ['Enter', ...'18', 'Enter', ...'110010', ...'3010', 'Enter', 'S', ...'ZZ', 'Enter', 'Enter',
      ...'18', 'Enter', '1', 'Tab', 'N', 'S', 'Enter', 'F1', 'PageDown', 'Escape'],
    said: [
      'Acerca: Brevanto Versión I Desarrollado por: Proyecto Herramientas SIC/XE OK\nHerramientas de enseñanza para el Taller de Programación de Sistemas',
      'F1 = Ayuda Tab = Corregir hacia atras\nCodigo Operador',
      'n', 'i', 'x', 'b', 'p', 'e', 'Dirección',
      'Codigo Operador 18; n 1, i 1, x 0, b 0, p 1, e 0; Dirección 3010; 0001 1011 0010; Codigo Objeto 1B2010\nDESEAS SEGUIR CON EL PROGRAMA [S/N]',
      'Codigo Operador',
      'Mensaje de Error: Formato Hexadecimal Invalido PULSE <ENTER> PARA CONTINUAR',
      'Codigo Operador',
      'n', 'i',
      'Desea modificar la Bandera "n" -> 1 [S/N]?',
      'Desea modificar el Codigo Operador -> 18 [S/N]?',
      'Codigo Operador',
      /^Pagina 1 AYUDA: Tabla de Codigos de Operación Validos: \[18\] \[58\] .* \[DC\] \[Esc\] \[PageDown\]$/,
      'BIBLIOGRAFIA [PageUp]: BIBLIOGRAFIA: "System Software: An Introduction to Systems Programming" Autores: Leland L. Beck Editorial: Addison-Wesley Investigación por: Proyecto Herramientas SIC/XE Material del Taller de Programación de Sistemas [Esc]',
      'Codigo Operador',
    ],
  },
  {
    program: 'sxasm',
    keys: ['n', 'Enter', ...'STA 10,X', 'Enter', 'S', 'J', 'Enter', 'Enter', 'F1', 'PageDown', 'Escape'],
    said: [
      'Activamos Sonidos? [S/N]',
      'Acerca: Quelmar Versión I Desarrollado por: Proyecto Herramientas SIC/XE OK\nHerramientas de enseñanza para el Taller de Programación de Sistemas',
      'Módulo de Captura: Introduce la Linea a Ensamblar:\nF1 = Ayuda',
      'Codigo Operador 0C; n 0, i 0, x 1, b 0, p 0, e 0; Dirección 10; 0000 1100 1000; Codigo Objeto 0C8010\nDESEAS SEGUIR CON EL PROGRAMA [S/N]',
      'Introduce la Linea a Ensamblar:',
      'Mensaje de Error: Para el Formato 3 ó 4 se requiere una Dirección Válida y no vacia. PULSE <ENTER> PARA CONTINUAR',
      'Introduce la Linea a Ensamblar:',
      /^Pagina 1 AYUDA: "Modos de Direccionamiento en SIC\/XE" Conjunto de Instrucciones: /,
      /^Pagina 2 AYUDA \[PageUp\]: Las letras de la columna Notas tienen los siguientes significados: /,
      'Módulo de Captura: Introduce la Linea a Ensamblar:',
    ],
  },
];

for (const engine of ['chrome', 'firefox']) {
  describe(`the live region in ${engine}`, () => {
    const env = {};
    before(async () => {
      env.server = await serve();
      env.browser = await launch({ engine });
    });
    after(async () => {
      await env.browser?.close();
      env.server?.stop();
    });

    for (const session of Sessions) {
      it(`a whole session of ${session.program} is said in whole sentences`, async () => {
        const { page, errors } = await open(env.browser, env.server.url, session.program, OnDay);
        await idle(page);
        await page.focus('#screen');
        for (const key of session.keys) {
          await page.keyboard.press(key);
          await idle(page);
        }
        const said = await page.evaluate(() => window.sx.announcements());
        assert.equal(said.length, session.said.length, said.join('\n---\n'));
        session.said.forEach((expected, k) => {
          if (expected instanceof RegExp) assert.match(said[k], expected, `sentence ${k + 1}`);
          else assert.equal(said[k], expected, `sentence ${k + 1}`);
        });
        assert.ok(said.every((s) => !Drawing.test(s)), 'no frame or shade characters');
        assert.equal(await page.$eval('#announce', (e) => e.textContent), said.at(-1));
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  });
}

describe('the page in words', () => {
  const env = {};
  before(async () => {
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    env.server?.stop();
  });

  // Every text of the accessibility tree: names, values, descriptions.
  async function treeTexts(page) {
    const root = await page.accessibility.snapshot({ interestingOnly: false });
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      (node.children || []).forEach(walk);
    };
    walk(root);
    return nodes;
  }

  it('the accessibility tree holds no frame or shade character and no empty text box, in reading order', async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page); // the About box over the form
    for (const keys of [[], ['Enter', ...'ZZ', 'Enter']]) {
      for (const key of keys) await page.keyboard.press(key);
      await idle(page);
      const nodes = await treeTexts(page);
      const texts = nodes.flatMap((n) => [n.name, n.value, n.description].filter((t) => typeof t === 'string'));
      assert.ok(texts.some((t) => /Datos de Entrada/.test(t)), 'the screen text is in the tree');
      assert.deepEqual(texts.filter((t) => Drawing.test(t)), [], 'no frame or shade characters');
      assert.deepEqual(nodes.filter((n) => n.role === 'textbox').map((n) => n.name), [], 'no text box');
    }
    // The order of the page: the header's buttons, the screen and its text, the keys, the notices.
    const order = await page.evaluate(() => ['mute', 'screen', 'screen-text', 'keys', 'announce', 'status']
      .map((id) => document.getElementById(id))
      .every((e, k, all) => k === 0 || (all[k - 1].compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING)));
    assert.ok(order);
    await page.close();
  });

  it('Sonido follows the answer to the sound question, and a Sonido pressed before answers it', async () => {
    const context = await env.browser.createBrowserContext();
    let { page } = await open(context, env.server.url, 'sxasm', OnDay);
    await idle(page);
    await page.focus('#screen');
    assert.equal(await page.$eval('#mute', (b) => b.textContent), 'Sonido: encendido');
    await page.keyboard.press('n');
    await idle(page);
    await until(page, () => !window.sx.announced().includes('Activamos'));
    assert.equal(await page.$eval('#mute', (b) => b.textContent), 'Sonido: apagado', 'N turned the sound off');
    assert.equal(await page.evaluate(() => localStorage.getItem('sx-sin-sonido')), null, 'for this page only');
    await page.close();
    // Pressed while the question waits: the question is answered S.
    ({ page } = await open(context, env.server.url, 'sxasm', OnDay));
    await idle(page);
    await page.click('#mute'); // off
    await page.click('#mute'); // on again
    await idle(page);
    await until(page, () => window.sx.announced().startsWith('Acerca'));
    assert.deepEqual(await page.evaluate(() => window.sx.keyLog().slice(-1)), [[115]], 'the page typed s');
    assert.equal(await page.$eval('#mute', (b) => b.textContent), 'Sonido: encendido');
    await page.close();
    await context.close();
  });

  it('the on-screen keys go at the end of the run', async () => {
    const { page } = await open(env.browser, env.server.url, 'sxcalc', OnDay);
    await idle(page);
    await page.click('#touch');
    assert.equal(await page.$eval('#keys', (k) => k.hidden), false);
    await page.focus('#screen');
    for (const key of ['Enter', 'Escape']) await page.keyboard.press(key);
    await until(page, () => window.sx.ended());
    assert.equal(await page.$eval('#keys', (k) => k.hidden), true);
    await page.close();
  });

  it('a refused date is explained under the screen in Spanish and English; another day runs', async () => {
    for (const [date, refused] of [['2026-02-14', true], ['2026-10-12', true], ['2027-01-19', true], ['2026-12-25', true], ['2026-02-15', false]]) {
      const { page } = await open(env.browser, env.server.url, 'sxcalc', `?date=${date}T10:00:00`);
      if (refused) {
        await until(page, () => window.sx.ended());
        const notice = await page.$eval('#status .notice', (s) => s.textContent);
        assert.match(notice, /por diseño, el 14 de febrero, el 12 de octubre, el 19 de enero ni el 25 de diciembre[^]*\?date=/, date);
        assert.match(notice, /By design, this program does not start on 14 February, 12 October, 19 January or 25 December[^]*\?date=/, date);
        assert.match(await page.evaluate(() => window.sx.closing), /Rechazo la Fecha de la PC/);
      } else {
        await idle(page);
        assert.equal(await page.evaluate(() => window.sx.ended()), false, date);
        assert.equal(await page.$('#status .notice'), null);
      }
      await page.close();
    }
  });
});
