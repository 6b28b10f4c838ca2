// What a screen reader is told when the program waits for a key: what a sighted student
// reads at that moment, in whole sentences built from the screen, in a polite live region.
//
// The screen is read as the boxes its frames draw (single or double lines, a title in the
// top edge). A box counts only while its frame is whole; a box drawn over it breaks it. Kinds:
// - a field: two rows, a label and a [value] (the form's input and object code fields);
//   a value: one row, a [value] (the object code's bits);
// - a button: one short row, no title (E N T E R, [Esc] = Salir, OK);
// - a form: a box holding fields (the screen's input and output frames), read only through them;
// - a window: any other box (a question, an error, the About box, a help page).
// At each wait the live region says, in this order: each window that appeared or changed since
// the last wait, whole (its title, then its rows as one line); the result, once the last field
// (the object code) shows one: every field filled, labelled ("Codigo Operador 18; n 1, i 1,
// ..."); the rows outside every box that changed (the status line, a plain text screen); and
// when the cursor went into another box, that box (a field's label and value). The echo of
// what is typed into the cursor's box says nothing: the reader says the keys itself.
import { Columns, Rows } from './layout.js';
import { Drawing, screenRows } from './text.js';

const isDrawing = (ch) => ch >= '\u2500' && ch <= '\u259f';
const ClockRow = Rows - 1;
const ClockColumns = [70, 77]; // columns 71 to 78, from 0
// The frame characters of the two styles: corners, horizontal, vertical.
const Styles = [
  { tl: '┌', tr: '┐', bl: '└', br: '┘', h: '─', v: '│' },
  { tl: '╔', tr: '╗', bl: '╚', br: '╝', h: '═', v: '║' },
];
const ButtonLength = 16;

export const plain = (text) => text.replace(Drawing, ' ').replace(/\s+/g, ' ').trim();

// An edge: horizontals of its style and text (a title, a help key), nothing of another frame.
const edgeCell = (ch, style) => ch === style.h || !isDrawing(ch);

function boxAt(grid, top, left, style) {
  for (let right = left + 2; right < Columns; right++) {
    const ch = grid[top][right];
    if (ch === style.tr) {
      const box = closeBox(grid, top, left, right, style);
      if (box) {
        return box;
      }
    } else if (!edgeCell(ch, style)) {
      return null;
    }
  }
  return null;
}

function closeBox(grid, top, left, right, style) {
  for (let bottom = top + 1; bottom < Rows; bottom++) {
    const ch = grid[bottom][left];
    if (ch === style.v) {
      if (grid[bottom][right] !== style.v) {
        return null;
      }
      continue;
    }
    if (ch !== style.bl || grid[bottom][right] !== style.br || bottom === top + 1) {
      return null;
    }
    for (let c = left + 1; c < right; c++) {
      if (!edgeCell(grid[bottom][c], style)) {
        return null;
      }
    }
    const row = (r) => plain(grid[r].slice(left + 1, right).join(''));
    const lines = [];
    for (let r = top + 1; r < bottom; r++) {
      const line = row(r);
      if (line) {
        lines.push(line);
      }
    }
    const title = row(top);
    const foot = row(bottom);
    return { top, left, bottom, right, title, lines, foot, key: `${top},${left},${bottom},${right}` };
  }
  return null;
}

// Every box whose frame is whole, in reading order.
export function findBoxes(grid) {
  const boxes = [];
  for (let r = 0; r < Rows - 2; r++) {
    for (let c = 0; c < Columns - 2; c++) {
      const style = Styles.find((s) => s.tl === grid[r][c]);
      const box = style && boxAt(grid, r, c, style);
      if (box) {
        boxes.push(box);
      }
    }
  }
  return boxes;
}

const inside = (box, r, c) => r >= box.top && r <= box.bottom && c >= box.left && c <= box.right;
const encloses = (a, b) => a !== b && a.top <= b.top && a.bottom >= b.bottom && a.left <= b.left && a.right >= b.right;
const overlaps = (a, b) => a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
const textOf = (box) => [box.title, ...box.lines, box.foot].join('\n');
const valueOf = (line) => line.slice(1, -1).trim();

function kindOf(box) {
  const { lines } = box;
  if (lines.length === 2 && !lines[0].includes('[') && /^\[[^\]]*\]$/.test(lines[1])) {
    box.label = lines[0];
    box.value = valueOf(lines[1]);
    return 'field';
  }
  if (lines.length === 1 && /^\[[^\]]*\]$/.test(lines[0])) {
    box.value = valueOf(lines[0]);
    return 'value';
  }
  if (!box.title && lines.length === 1 && lines[0].length <= ButtonLength) {
    return 'button';
  }
  return 'window';
}

// The words of a window: its title, its rows as one line, and what its lower edge says.
const windowWords = (box) => [box.title && `${box.title}:`, ...box.lines, box.foot].filter(Boolean).join(' ');

// The form's fields as one sentence: its filled fields in reading order, a run of flags
// (single-letter labels) joined by commas and a run of plain values by spaces, the rest by
// semicolons.
function formSentence(fields) {
  const groups = [];
  let previous = null;
  for (const f of fields.filter((field) => field.value)) {
    const kind = f.kind === 'value' ? 'value' : f.label.length === 1 ? 'flag' : 'field';
    const words = f.kind === 'value' ? f.value : `${f.label} ${f.value}`;
    if (kind === previous && kind !== 'field') {
      groups[groups.length - 1] += `${kind === 'flag' ? ', ' : ' '}${words}`;
    } else {
      groups.push(words);
    }
    previous = kind;
  }
  return groups.join('; ');
}

export class Announcer {
  constructor(region) {
    this.region = region;
    this.seen = null; // the characters at the last wait
    this.boxes = new Map(); // key -> text of the boxes seen whole, while they stay on screen
    this.cursorKey = null; // the box the cursor was in at the last wait
    this.focus = null; // the box being worked on: { top, left, bottom, right } (cells from 0)
    this.windows = []; // the words of the windows on screen
    this.chars = undefined; // the characters at the last reading (sameWords)
    this.cursorAt = null;
  }

  // Whether a window on screen says these words.
  shows(words) {
    return this.windows.some((w) => w.includes(words));
  }

  // cells: the screen's 4000 bytes; glyphs: the code point of each byte; cursor: { row,
  // column } from 1 and whether it shows. Returns what was said (null: nothing).
  update(cells, glyphs, cursor) {
    if (this.sameWords(cells, cursor)) {
      return null; // only the clock changed (or colours): nothing new to read, nothing to keep
    }
    const said = this.read(cells, glyphs, cursor);
    if (said) {
      this.region.textContent = said;
    }
    return said;
  }

  // Whether the characters outside the clock and the cursor are those of the last reading,
  // which then would say nothing and leave what it keeps as it is; notes them otherwise.
  sameWords(cells, cursor) {
    const chars = this.chars || new Uint8Array(Columns * Rows);
    const clock = (i) => i >= ClockRow * Columns + ClockColumns[0] && i <= ClockRow * Columns + ClockColumns[1];
    const at = `${cursor.visible},${cursor.row},${cursor.column}`;
    let same = this.chars !== undefined && at === this.cursorAt;
    for (let i = 0; i < Columns * Rows; i++) {
      if (chars[i] !== cells[2 * i] && !clock(i)) {
        same = false;
        chars[i] = cells[2 * i];
      }
    }
    this.chars = chars;
    this.cursorAt = at;
    return same;
  }

  read(cells, glyphs, cursor) {
    const grid = screenRows(cells, glyphs);
    grid[ClockRow].fill(' ', ClockColumns[0], ClockColumns[1] + 1); // the clock says nothing new
    const chars = grid.flat();
    const before = this.seen;
    this.seen = chars;
    const changed = [];
    for (let i = 0; i < chars.length; i++) {
      if (!before || before[i] !== chars[i]) {
        changed.push([Math.floor(i / Columns), i % Columns]);
      }
    }
    const boxes = findBoxes(grid);
    const status = new Map();
    for (const box of boxes) {
      box.kind = kindOf(box);
      const old = this.boxes.get(box.key);
      status.set(box, old === undefined ? 'new' : old === textOf(box) ? 'same' : 'changed');
    }
    this.remember(boxes);
    for (const box of boxes) {
      if (box.kind === 'window' && boxes.some((b) => encloses(box, b) && b.kind === 'field')) {
        box.kind = 'form';
      }
    }
    const at = cursor.visible ? [cursor.row - 1, cursor.column - 1] : null;
    const cursorBox = at ? boxes.filter((b) => inside(b, ...at)).at(-1) : undefined;
    const parts = [];
    // Windows that appeared or changed (not the echo in the cursor's box).
    const echo = (b) => at && changed.every(([r, c]) => !inside(b, r, c) || r === at[0]) && inside(b, ...at);
    const shown = boxes.filter((b) => b.kind === 'window' && status.get(b) !== 'same' &&
      !(status.get(b) === 'changed' && echo(b)));
    // A window that appeared is read with what it holds; one that changed around a window
    // that appeared in it gives way to that one.
    for (const box of shown) {
      const inNew = shown.some((b) => encloses(b, box) && status.get(b) === 'new');
      const aroundNew = status.get(box) === 'changed' && shown.some((b) => encloses(box, b));
      if (!inNew && !aroundNew) {
        parts.push([box.top, windowWords(box)]);
      }
    }
    // The result, once the object code shows.
    const fields = boxes.filter((b) => b.kind === 'field' || b.kind === 'value');
    const last = fields.filter((b) => b.kind === 'field').at(-1);
    if (last && last.value && status.get(last) !== 'same') {
      parts.push([last.top, formSentence(fields)]);
    }
    // Rows outside every box (not the echo on the cursor's row).
    const rows = [...new Set(changed.filter(([r, c]) => !boxes.some((b) => inside(b, r, c))).map(([r]) => r))];
    const typed = at && rows.length === 1 && rows[0] === at[0];
    for (const r of typed ? [] : rows) {
      // A row with pieces of frames is part of a box drawn over (read with that box).
      const outside = grid[r].map((ch, c) => (boxes.some((b) => inside(b, r, c)) ? ' ' : ch)).join('');
      const words = plain(outside);
      if (words && !/[\u2500-\u257f]/.test(outside)) {
        parts.push([r, words]);
      }
    }
    // The cursor moved into another box.
    const cursorKey = cursorBox ? cursorBox.key : null;
    const spoken = cursorBox && (cursorBox.kind === 'field' || cursorBox.kind === 'window') &&
      !shown.some((b) => b === cursorBox || encloses(b, cursorBox));
    if (spoken && cursorKey !== this.cursorKey) {
      parts.push([Rows, cursorBox.kind === 'field' ? [cursorBox.label, cursorBox.value].filter(Boolean).join(' ') : windowWords(cursorBox)]);
    }
    this.cursorKey = cursorKey;
    // What a magnified view follows: the window read last while it stays, else the cursor's box.
    const read = boxes.find((b) => shown.includes(b) && !shown.some((o) => encloses(o, b)));
    const kept = this.focus && boxes.find((b) => b.key === this.focus.key && b.kind === 'window');
    this.focus = read || kept || (cursorBox && cursorBox.kind !== 'form' ? cursorBox : null);
    this.windows = boxes.filter((b) => b.kind === 'window').map(windowWords);
    // In reading order, top to bottom; the cursor's box last.
    return parts.length ? parts.sort((a, b) => a[0] - b[0]).map((p) => p[1]).join('\n') : null;
  }

  // The boxes kept in mind: those on screen now, and those that went under a box drawn over
  // part of them (they come back as they were). A box that went otherwise is forgotten, so
  // that it is read again when it comes back.
  remember(boxes) {
    for (const key of [...this.boxes.keys()]) {
      if (boxes.some((b) => b.key === key)) {
        continue;
      }
      const [top, left, bottom, right] = key.split(',').map(Number);
      const gone = { top, left, bottom, right };
      if (!boxes.some((b) => overlaps(b, gone) && !encloses(b, gone))) {
        this.boxes.delete(key);
      }
    }
    for (const box of boxes) {
      this.boxes.set(box.key, textOf(box));
    }
  }

  text() {
    return this.region.textContent;
  }
}
