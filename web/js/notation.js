// The key notation of ?teclas= and of a recorded session: characters stand for themselves,
// a key without a character goes in braces by its name ({Enter}, {Esc}, {F1}, {PageDown},
// {Left}...), with modifiers before it ({Shift+Tab}, {Alt+x}), {pausa:2} waits two seconds
// (tenths allowed: {pausa:0.5}), and {{} and {}} are the braces themselves.
//
//   n{Enter}STA 10,X{Enter}{F1}{PageDown}{Esc}
//
// A step is { key, modifiers } (a KeyboardEvent key value and the modifier bits the module
// reads, abi.js) or { pause } in seconds.
import { Modifier } from './abi.js';

const { Shift, Ctrl, Alt } = Modifier;

// The longest pause a session may ask for, in seconds.
export const LongestPause = 60;

// The names of the keys without a character: the notation's name, then the key value.
const Named = [
  ['Enter', 'Enter'], ['Esc', 'Escape'], ['Tab', 'Tab'], ['Backspace', 'Backspace'],
  ['PageUp', 'PageUp'], ['PageDown', 'PageDown'], ['Home', 'Home'], ['End', 'End'],
  ['Insert', 'Insert'], ['Delete', 'Delete'], ['Left', 'ArrowLeft'], ['Right', 'ArrowRight'],
  ['Up', 'ArrowUp'], ['Down', 'ArrowDown'],
  ...Array.from({ length: 12 }, (_, k) => [`F${k + 1}`, `F${k + 1}`]),
];
const KeyOfName = new Map([...Named, ...Named.map(([, key]) => [key, key])].map(([name, key]) => [name.toLowerCase(), key]));
const NameOfKey = new Map(Named.map(([name, key]) => [key, name]));
const ModifierNames = [['Shift', Shift], ['Ctrl', Ctrl], ['Alt', Alt]];
// The characters a session types as themselves (a tab and a line end are keys).
const Plain = /^[\x20-\x7e\u00a0-\uffff]$/u;

// A step for a character of a text: the character, Tab for a tab, Enter for a line end;
// null for any other control character.
export function charStep(c) {
  if (c === '\t') {
    return { key: 'Tab', modifiers: 0 };
  }
  if (c === '\n' || c === '\r') {
    return { key: 'Enter', modifiers: 0 };
  }
  return Plain.test(c) ? { key: c, modifiers: 0 } : null;
}

function braced(inside) {
  const pause = /^pausa:(\d{1,3}(?:\.\d)?)$/i.exec(inside);
  if (pause) {
    const seconds = Number(pause[1]);
    return seconds > 0 && seconds <= LongestPause ? { pause: seconds } : null;
  }
  const parts = inside.split('+');
  const last = parts.pop();
  let modifiers = 0;
  for (const part of parts) {
    const bit = ModifierNames.find(([name]) => name.toLowerCase() === part.toLowerCase());
    if (!bit || modifiers & bit[1]) {
      return null;
    }
    modifiers |= bit[1];
  }
  const key = KeyOfName.get(last.toLowerCase()) || ([...last].length === 1 && Plain.test(last) && parts.length ? last : null);
  return key ? { key, modifiers } : null;
}

// The steps of a text in the notation: { steps } or { error } with the part that is wrong.
export function parseKeys(text) {
  const steps = [];
  for (let at = 0; at < text.length;) {
    if (text.startsWith('{{}', at) || text.startsWith('{}}', at)) {
      steps.push({ key: text[at + 1], modifiers: 0 });
      at += 3;
      continue;
    }
    if (text[at] === '{') {
      const close = text.indexOf('}', at + 1);
      const step = close > at ? braced(text.slice(at + 1, close)) : null;
      if (!step) {
        return { error: close > at ? text.slice(at, close + 1) : text.slice(at) };
      }
      steps.push(step);
      at = close + 1;
      continue;
    }
    const c = String.fromCodePoint(text.codePointAt(at));
    const step = charStep(c);
    if (!step) {
      return { error: c };
    }
    steps.push(step);
    at += c.length;
  }
  return { steps };
}

// A step in the notation.
export function stepText(step) {
  if (step.pause !== undefined) {
    return `{pausa:${step.pause}}`;
  }
  const prefix = ModifierNames.filter(([, bit]) => step.modifiers & bit).map(([name]) => `${name}+`).join('');
  const name = NameOfKey.get(step.key);
  if (name) {
    return `{${prefix}${name}}`;
  }
  if (prefix) {
    return `{${prefix}${step.key}}`;
  }
  return step.key === '{' ? '{{}' : step.key === '}' ? '{}}' : step.key;
}

export const keysText = (steps) => steps.map(stepText).join('');

// The text of a query value as a link shows it: what a query can hold as it is stays so
// (letters, digits, commas, braces, colons...), the rest is percent-encoded (a blank as %20,
// + and # always).
export const queryValue = (text) => encodeURIComponent(text).replace(/%(2C|3A|40|7B|7D|2F)/g, (_, hex) => String.fromCharCode(Number.parseInt(hex, 16)));

// The step of a key event that reached the program: a character stands alone (its Shift, or
// the AltGr that made it, is in the character), a key without one keeps Shift, Ctrl and Alt.
export function stepOfEvent(e) {
  const character = [...e.key].length === 1;
  const altGraph = e.getModifierState && e.getModifierState('AltGraph');
  let modifiers = (e.shiftKey && !character ? Shift : 0) | (e.ctrlKey ? Ctrl : 0) | (e.altKey ? Alt : 0);
  if (character && altGraph) {
    modifiers = 0;
  }
  return { key: e.key, modifiers };
}
