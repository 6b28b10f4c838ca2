// The result on the screen, read from the cells the program drew (nothing is computed here):
// while "DESEAS SEGUIR CON EL PROGRAMA " waits for its answer, the object code at column 47
// of row 19 between the brackets of "Codigo Objeto", and the fields of row 4 (the flags; in
// sxcalc the opcode and the address too). sxasm shows its line only while it is typed, in
// the capture field (column 41, row 13, white on blue): the last line seen there is the
// line of the result.
import { Columns } from './screen.js';
import { queryValue } from './notation.js';

const Question = 'DESEAS SEGUIR CON EL PROGRAMA';
const QuestionRow = 22;
const CodeRow = 19;
const CodeColumns = [44, 56]; // the box of "Codigo Objeto"
const FieldRow = 4;
const FlagColumns = [26, 32, 38, 44, 50, 56];
const FlagNames = ['n', 'i', 'x', 'b', 'p', 'e'];
const Opcode = [12, 2];
const Address = [63, 4];
const CaptureLabel = 'Introduce la Linea a Ensamblar:';
const CaptureRow = 13;
const CaptureField = [41, 15];
const CaptureAttribute = 0x1f; // white on blue: the editor's; the analysis draws over it in white on black

// The characters of cells: column and row from 1. bytes: the screen's 4000 bytes; glyphs: the
// code point of each code page 437 byte.
export function cellsText(bytes, glyphs, column, row, length) {
  let text = '';
  for (let c = column; c < column + length; c++) {
    const b = bytes[2 * ((row - 1) * Columns + c - 1)];
    text += b === 0 || b === 0xff ? ' ' : String.fromCodePoint(glyphs[b]);
  }
  return text;
}

// sxasm's line while it is edited in the capture field, or null.
export function editedLine(bytes, glyphs) {
  if (!cellsText(bytes, glyphs, 1, CaptureRow, Columns).includes(CaptureLabel)) {
    return null;
  }
  const [column, length] = CaptureField;
  for (let c = column; c < column + length; c++) {
    if (bytes[2 * ((CaptureRow - 1) * Columns + c - 1) + 1] !== CaptureAttribute) {
      return null;
    }
  }
  return cellsText(bytes, glyphs, column, CaptureRow, length).trimEnd();
}

// The object code between the brackets of its box, or '' when none is shown.
function objectCode(bytes, glyphs) {
  const box = cellsText(bytes, glyphs, CodeColumns[0], CodeRow, CodeColumns[1] - CodeColumns[0] + 1);
  const m = /\[([^\]]*)\]/.exec(box);
  return m ? m[1].trim() : '';
}

const flagsOf = (bytes, glyphs) => FlagColumns.map((column) => cellsText(bytes, glyphs, column, FieldRow, 1));

// The result shown, as { text, query } (the line to copy and the query of the link that
// makes it again), or null when the screen shows none. line: sxasm's line.
export function resultOf(program, bytes, glyphs, line) {
  if (!cellsText(bytes, glyphs, 1, QuestionRow, Columns).includes(Question)) {
    return null;
  }
  const code = objectCode(bytes, glyphs);
  if (!code) {
    return null;
  }
  const flags = flagsOf(bytes, glyphs);
  const allFlags = flags.every((f) => f === '0' || f === '1');
  if (program === 'sxcalc') {
    const opcode = cellsText(bytes, glyphs, Opcode[0], FieldRow, Opcode[1]).trim();
    const address = cellsText(bytes, glyphs, Address[0], FieldRow, Address[1]).trim();
    const typed = `${opcode},${flags.join('')},${address}`;
    return allFlags ? { text: `${opcode} ${flags.join('')} ${address}  →  ${code}`, query: `calculo=${queryValue(typed)}` } : null;
  }
  if (!line) {
    return null;
  }
  const named = allFlags ? `  (${flags.map((f, k) => `${FlagNames[k]}=${f}`).join(' ')})` : '';
  return { text: `${line}  →  ${code}${named}`, query: `linea=${queryValue(line)}` };
}

// Follows the screen: the line being typed (sxasm) at every frame the program presents, the
// result whenever the program waits for a key.
export class ResultWatch {
  constructor(program, screen) {
    this.program = program;
    this.screen = screen;
    this.line = null;
    this.last = null; // the last result shown: { text, query }
  }

  bytes() {
    const { memory, view } = this.screen;
    return memory && view.screen ? new Uint8Array(memory.buffer, view.screen, 4000) : null;
  }

  onPresent() {
    const bytes = this.program === 'sxasm' ? this.bytes() : null;
    const line = bytes && editedLine(bytes, this.screen.glyphs);
    if (line) {
      this.line = line;
    }
  }

  onWait() {
    const bytes = this.bytes();
    const result = bytes && resultOf(this.program, bytes, this.screen.glyphs, this.line);
    if (result) {
      this.last = result;
    }
  }
}
