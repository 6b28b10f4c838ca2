// The reference screens of tests/golden, reached in the page: every reference of either
// program that a run on the default machine reaches by keys alone and takes at a wait for a
// key (or at the end of the run) must show in the page cell for cell, with the same cursor
// and mouse pointer. The clock's cells and the elapsed time are real time in the page.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { idle, open, root, useBrowser } from './harness.mjs';

const Tokens = { '<Enter>': 'Enter', '<Esc>': 'Escape', '<Tab>': 'Tab', '<BS>': 'Backspace', '<F1>': 'F1', '<PgUp>': 'PageUp', '<PgDn>': 'PageDown' };
const Moments = ['the program waits for the next key', 'the wait for the OK button', 'the end of the run'];
const Parallel = 4;

// A reference file: keys, moment, cursor, pointer, 80x25 characters and attributes.
function parse(file) {
  const lines = readFileSync(file, 'utf8').split('\n');
  const header = (name) => (lines.find((l) => l.startsWith(`# ${name}: `)) || '').slice(name.length + 4);
  const grid = (title) => {
    const at = lines.indexOf(title);
    return lines.slice(at + 3, at + 28).map((l) => [...l.slice(l.indexOf('|') + 1)].slice(0, 80));
  };
  const cursor = /^cursor (visible|hidden) at (\d+),(\d+), type ([0-9A-F]{2})h-([0-9A-F]{2})h/.exec(lines.find((l) => l.startsWith('cursor ')) || '');
  const consoleAt = lines.indexOf('console');
  return {
    keys: header('keys'),
    moment: header('taken at'),
    cursor: cursor && { visible: cursor[1] === 'visible', column: +cursor[2], row: +cursor[3], start: parseInt(cursor[4], 16), end: parseInt(cursor[5], 16) },
    pointer: lines.includes('mouse pointer shown'),
    text: grid('text'),
    high: grid('attribute high digit (bit 7 blink, bits 4-6 background)'),
    low: grid('attribute low digit (foreground)'),
    console: consoleAt < 0 ? null : lines.slice(consoleAt + 1).filter((l) => l.startsWith('> ')).map((l) => l.slice(2).replace(/\|$/, '')).join('\n'),
  };
}

// The browser keys of a reference's key text, or null when it needs more than keys.
function browserKeys(text) {
  if (text === '(none)') return [];
  const keys = [];
  for (let rest = text; rest.length > 0;) {
    const token = Object.keys(Tokens).find((t) => rest.startsWith(t));
    if (token) {
      keys.push(Tokens[token]);
      rest = rest.slice(token.length);
    } else if (rest[0] === '<' || rest.charCodeAt(0) > 0x7e) {
      return null; // pauses, the mouse, other codes, characters beyond ASCII
    } else {
      keys.push(rest[0]);
      rest = rest.slice(1);
    }
  }
  return keys;
}

const references = [];
for (const [dir, program] of [['asm', 'sxasm'], ['calc', 'sxcalc']]) {
  const folder = path.join(root, 'tests/golden/screens', dir);
  for (const name of readdirSync(folder).filter((n) => n.endsWith('.txt')).sort()) {
    if (/mono|refused/.test(name)) continue; // a monochrome display, another date or system
    const ref = parse(path.join(folder, name));
    const keys = browserKeys(ref.keys);
    if (keys && Moments.includes(ref.moment)) references.push({ name: `${dir}/${name}`, program, keys, ref });
  }
}

const isClock = (column, row) => row === 25 && column >= 71 && column <= 78;
const masked = (text) => text.replace(/Tiempo Transcurrido: \d\d:\d\d:\d\d\.\d\d/g, 'Tiempo Transcurrido: <t>');

async function check({ program, keys, ref }, server, browser) {
  let opened;
  try {
    opened = await open(env.browser, env.server.url, program, '?date=2026-03-10T10:00:00');
  } catch (e) {
    e.notStarted = true;
    throw e;
  }
  const { page, errors } = opened;
  try {
    await idle(page);
    await page.focus('#screen');
    for (const key of keys) await page.keyboard.press(key);
    await idle(page);
    const got = await page.evaluate(() => ({ cells: window.sx.cells(), glyphs: window.sx.glyphs(), cursor: window.sx.cursor(), pointer: window.sx.mouseShown(), ended: window.sx.ended(), closing: window.sx.closing }));
    const wrong = [];
    const rows = [];
    for (let row = 1; row <= 25; row++) {
      let line = '';
      for (let column = 1; column <= 80; column++) {
        const i = 2 * ((row - 1) * 80 + column - 1);
        const b = got.cells[i];
        const ch = b === 0 || b === 0xff ? ' ' : String.fromCodePoint(got.glyphs[b]);
        const attr = got.cells[i + 1].toString(16).toUpperCase().padStart(2, '0');
        line += ch;
        if (isClock(column, row)) continue;
        const want = [ref.text[row - 1][column - 1], ref.high[row - 1][column - 1], ref.low[row - 1][column - 1]];
        if (want[0] !== ch || want[1] !== attr[0] || want[2] !== attr[1]) {
          if (!(ref.moment === 'the end of the run' && /\d/.test(ch) && /\d/.test(want[0]))) wrong.push(`(${column},${row}) '${want[0]}' ${want[1]}${want[2]}, page '${ch}' ${attr}`);
        }
      }
      rows.push(line);
    }
    assert.deepEqual(wrong.slice(0, 8), [], `cells differ from the reference:\n${rows.join('\n')}`);
    if (ref.moment === 'the end of the run') {
      assert.ok(got.ended, 'the run ended');
      assert.equal(masked(got.closing.replace(/\n$/, '')), masked(ref.console));
    } else {
      assert.equal(got.pointer, ref.pointer, 'the mouse pointer shows as in the reference');
      if (ref.cursor) assert.deepEqual(got.cursor, ref.cursor, 'the cursor');
    }
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
}

const env = useBrowser();

describe('the reference screens show in the page', () => {
  it(`${references.length} references of both programs`, { timeout: 20 * 60 * 1000 }, async (t) => {
    assert.ok(references.length > 100, `most references are reached by keys (${references.length})`);
    const failures = [];
    const queue = [...references];
    // One of each program first, alone: the pages after it start with the browser warm.
    for (const program of ['sxasm', 'sxcalc']) {
      const first = queue.splice(queue.findIndex((r) => r.program === program), 1)[0];
      try {
        await check(first, env.server, env.browser);
      } catch (e) {
        failures.push(`${first.name}: ${e.message}`);
      }
    }
    // A page that has not started among others starting (its wait ran out, or the driver or
    // the page said why) is looked at again alone, with the reason in the test's output: a
    // page that does not start alone fails.
    const notStarted = [];
    await Promise.all(Array.from({ length: Parallel }, async () => {
      for (let r = queue.shift(); r; r = queue.shift()) {
        try {
          await check(r, env.server, env.browser);
        } catch (e) {
          if (e.notStarted) notStarted.push({ ...r, why: e.message });
          else failures.push(`${r.name}: ${e.message}`);
        }
      }
    }));
    for (const r of notStarted) {
      t.diagnostic(`${r.name}: ${r.why}; checked again alone`);
      try {
        await check(r, env.server, env.browser);
      } catch (e) {
        failures.push(`${r.name}: ${e.message}`);
      }
    }
    assert.deepEqual(failures, []);
  });
});
