// The keyboard: a browser key event becomes the DOS codes the program reads, as the terminal
// edition reads the same key.

// The keys without a character by their KeyboardEvent names, in the order of the module's
// table of their scan codes (platform::NamedKey), which sx_init hands over.
export const NamedKeys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
  'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
  'ArrowRight'];

export class Keyboard {
  constructor() {
    this.scanCodes = {}; // name -> [alone, Shift, Ctrl, Alt]
    this.altScans = null; // the scan code of Alt with each ASCII character (0: none)
    this.toCodePage = null; // code point -> byte
  }

  // The module's tables: scan codes of the named keys (four bytes a key), of Alt with each
  // ASCII character, and the code page's code points.
  setTables(namedScans, count, altScans, glyphs) {
    if (count !== NamedKeys.length) {
      throw new Error(`the module knows ${count} keys without a character, the page ${NamedKeys.length}`);
    }
    this.scanCodes = Object.fromEntries(NamedKeys.map((name, k) => [name, Array.from(namedScans.subarray(4 * k, 4 * k + 4))]));
    this.altScans = Uint8Array.from(altScans);
    this.toCodePage = new Map();
    glyphs.forEach((cp, byte) => {
      if (byte > 0 && !this.toCodePage.has(cp)) {
        this.toCodePage.set(cp, byte);
      }
    });
  }

  ready() {
    return this.toCodePage !== null;
  }

  altScan(c) {
    const code = c.codePointAt(0);
    return code < this.altScans.length ? this.altScans[code] : 0;
  }

  // The DOS codes of a key event, as the terminal edition reads the same key.
  codesOf(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    const alt = e.altKey && !altGraph;
    const ctrl = e.ctrlKey && !altGraph;
    const named = this.scanCodes[e.key];
    if (named) {
      const code = named[alt ? 3 : ctrl ? 2 : e.shiftKey ? 1 : 0];
      return code ? [0, code] : [];
    }
    const prefix = alt ? [27] : [];
    switch (e.key) {
      case 'Enter':
        return prefix.concat(13);
      case 'Backspace':
        return prefix.concat(8);
      case 'Escape':
        return prefix.concat(27);
      case 'Tab':
        return e.shiftKey ? [0, 15] : prefix.concat(9);
      default:
        break;
    }
    const chars = [...e.key];
    if (chars.length !== 1) {
      return []; // Shift, Dead, Process and the other keys without a character
    }
    const c = chars[0];
    if (alt && !ctrl) {
      const scan = this.altScan(c);
      return scan ? [0, scan] : [];
    }
    if (ctrl && !alt) {
      if (c === ' ' || c === '@' || c === '2') {
        return [0, 3]; // Ctrl+@: DOS gives 0 and 3
      }
      const upper = c.toUpperCase();
      if (upper.length === 1 && upper >= 'A' && upper <= '_') {
        return [upper.charCodeAt(0) & 0x1f];
      }
    }
    const byte = this.toCodePage.get(c.codePointAt(0));
    return byte !== undefined && byte >= 0x20 && byte !== 0x7f ? [byte] : [];
  }

  // Whether the page keeps a key event from the browser although it gives no code.
  static browserKey(e) {
    return e.key === 'Tab' || e.key === 'Backspace' || e.key === 'Escape' || /^F\d+$/.test(e.key);
  }
}
