// The page's options, from its address: parsing and validation, in one place. Each option
// gives its value and, when the text asked for cannot be had, a notice (Spanish, then
// English) that the page shows under the screen; the page then does what it does without it.
//
//   ?date=2026-03-10T10:00:00   the clock starts at that local time (the tests use it)
//   ?jspi=1, ?jspi=0            the build with or without JavaScript Promise Integration
//   ?log, ?log=N                the tones asked for and the keys typed are kept (N of each)
//   ?linea=STA%2010,X           sxasm: the sound question (N, or S with &sonido=s), the About
//                               box and the line are typed, as keys
//   ?calculo=18,110010,3010     sxcalc: the About box, the opcode, the six flags and the
//                               address are typed, as keys
//   ?teclas=n{Enter}LDA #3{Enter}   any session in the key notation (notation.js)
//   ?grabar=1                   what is typed is recorded from the start (record.js)
//   ?rapido=1                   a lecture's link: the keys typed without the page's pace
import { charStep, parseKeys } from './notation.js';

// Words for the person at the page: Spanish, then English.
export class Notice {
  constructor(spanish, english) {
    this.spanish = spanish;
    this.english = english;
    this.message = `${spanish}\n${english}`;
  }
}

// The most of a wrong ?date= that its notice shows.
const ShownDateLength = 40;

// A ?date=YYYY-MM-DDTHH:MM:SS (null: none asked for) as { offset, notice }: the clock starts
// at that local time and runs. A text that is not a valid date and time, fields out of range
// included (no rolling over into the next day), leaves the real clock and says so.
export function clockOffsetOf(asked) {
  if (asked === null) {
    return { offset: 0, notice: null };
  }
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})$/.exec(asked);
  if (m) {
    const [year, month, day, hours, minutes, seconds] = m.slice(1).map(Number);
    const start = new Date(2000, 0, 1);
    start.setFullYear(year, month - 1, day);
    start.setHours(hours, minutes, seconds, 0);
    if (start.getFullYear() === year && start.getMonth() === month - 1 && start.getDate() === day &&
      start.getHours() === hours && start.getMinutes() === minutes && start.getSeconds() === seconds) {
      return { offset: start.getTime() - Date.now(), notice: null };
    }
  }
  // The text is shown once, and a long one cut to its start.
  const shown = JSON.stringify(asked.length > ShownDateLength ? `${asked.slice(0, ShownDateLength)}…` : asked);
  return {
    offset: 0,
    notice: new Notice(
      `?date=${shown} no es una fecha y hora válida (AAAA-MM-DDTHH:MM:SS): se usa el reloj del equipo.`,
      'That is not a valid date and time (YYYY-MM-DDTHH:MM:SS): the real clock is used.'),
  };
}

// The build for ?jspi= (null: none asked for) as { jspi, notice }.
export function buildOf(asked, available) {
  if (asked === '1' || asked === '0') {
    return { jspi: asked === '1', notice: null };
  }
  if (asked === null) {
    return { jspi: available, notice: null };
  }
  const shown = JSON.stringify(asked);
  return {
    jspi: available,
    notice: new Notice(
      `?jspi=${shown} no vale: use ?jspi=1 (JSPI) o ?jspi=0 (asyncify); se usa ${available ? 'JSPI' : 'asyncify'}.`,
      `?jspi=${shown} is not a choice: use ?jspi=1 (JSPI) or ?jspi=0 (asyncify); ${available ? 'JSPI' : 'asyncify'} is used.`),
  };
}


// ?log (or ?log=N: at most N entries each); 0 keeps nothing.
export const logLimitOf = (asked) => (asked === null ? 0 : Number.parseInt(asked, 10) || 100000);

// How many characters each field of the programs takes: the assembler's line, the
// calculator's opcode and address (their editors refuse more).
export const FieldLength = { line: 15, opcode: 2, address: 4 };

const Steps = (text) => [...text].map(charStep);
const Enter = { key: 'Enter', modifiers: 0 };
const cannot = (option, shown, spanish, english) => ({
  steps: null,
  notice: new Notice(`${option}=${shown}${spanish}; no se escribe nada y el programa espera como siempre.`,
    `${option}=${shown}${english}; nothing is typed and the program waits as usual.`),
});

// sxasm's ?linea= (with ?sonido=) as the keys that type it: the answer to the sound question,
// Enter for the About box, the line, Enter.
export function lineSteps(line, sound) {
  const shown = JSON.stringify(line);
  const chars = [...line];
  if (chars.length === 0 || chars.length > FieldLength.line) {
    return cannot('?linea', shown, ` tiene ${chars.length} caracteres y la línea admite de 1 a ${FieldLength.line}`,
      ` has ${chars.length} characters and the line takes 1 to ${FieldLength.line}`);
  }
  const bad = chars.find((c) => !charStep(c) || charStep(c).key === 'Enter');
  if (bad !== undefined) {
    return cannot('?linea', shown, ` lleva ${JSON.stringify(bad)}, que no se puede escribir`, ` holds ${JSON.stringify(bad)}, which cannot be typed`);
  }
  let answer = 'n';
  let notice = null;
  if (sound !== null && !/^[sn]$/i.test(sound)) {
    notice = new Notice(`?sonido=${JSON.stringify(sound)} no vale: use s (sí) o n (no); se contesta N.`,
      `?sonido=${JSON.stringify(sound)} is not a choice: use s (yes) or n (no); the answer is N.`);
  } else if (sound !== null) {
    answer = sound.toLowerCase();
  }
  return { steps: [{ key: answer, modifiers: 0 }, Enter, ...Steps(line), Enter], notice };
}

// sxcalc's ?calculo=OPCODE,FLAGS,ADDRESS as the keys that type it: Enter for the About box,
// the opcode and Enter, the six flags (each read as it is typed), the address and Enter.
export function calculationSteps(text) {
  const shown = JSON.stringify(text);
  const parts = text.split(',');
  const example = '(por ejemplo 18,110010,3010)';
  if (parts.length !== 3) {
    return cannot('?calculo', shown, ` no es código,banderas,dirección ${example}`, ' is not opcode,flags,address (for example 18,110010,3010)');
  }
  const [opcode, flags, address] = parts;
  if (!/^[0-9A-Za-z]{1,2}$/.test(opcode)) {
    return cannot('?calculo', shown, `: el código ${JSON.stringify(opcode)} no es de 1 o 2 letras o cifras`,
      `: the opcode ${JSON.stringify(opcode)} is not 1 or 2 letters or digits`);
  }
  if (!/^[01]{6}$/.test(flags)) {
    return cannot('?calculo', shown, `: las banderas ${JSON.stringify(flags)} no son seis ceros o unos (n i x b p e)`,
      `: the flags ${JSON.stringify(flags)} are not six zeros or ones (n i x b p e)`);
  }
  if (!/^[0-9A-Za-z]{1,4}$/.test(address)) {
    return cannot('?calculo', shown, `: la dirección ${JSON.stringify(address)} no es de 1 a 4 letras o cifras`,
      `: the address ${JSON.stringify(address)} is not 1 to 4 letters or digits`);
  }
  return { steps: [Enter, ...Steps(opcode), Enter, ...Steps(flags), ...Steps(address), Enter], notice: null };
}

// ?teclas= in the key notation.
export function sessionSteps(text) {
  const { steps, error } = parseKeys(text);
  if (!steps) {
    return cannot('?teclas', JSON.stringify(text), `: ${JSON.stringify(error)} no es una tecla de la notación (por ejemplo n{Enter}LDA #3{Enter}{F1}{Esc}, {pausa:2})`,
      `: ${JSON.stringify(error)} is no key of the notation (for example n{Enter}LDA #3{Enter}{F1}{Esc}, {pausa:2})`);
  }
  return { steps, notice: null };
}

// The keys the address asks the page to type for a program: { steps, source, notice }; steps
// is null when there are none to type. One of ?teclas=, ?linea= (sxasm) and ?calculo=
// (sxcalc); ?teclas= before the others.
export function typingOf(query, program) {
  const asked = ['teclas', 'linea', 'calculo'].filter((name) => query.has(name));
  if (asked.length === 0) {
    return { steps: null, source: null, notice: null };
  }
  const [option] = asked;
  const own = { linea: 'sxasm', calculo: 'sxcalc' }[option];
  if (own && own !== program) {
    return {
      steps: null, source: option,
      notice: new Notice(`?${option}= es de ${own} (${own}.html): aquí no se escribe nada.`, `?${option}= is for ${own} (${own}.html): nothing is typed here.`),
    };
  }
  const value = query.get(option);
  const typing = option === 'teclas' ? sessionSteps(value) : option === 'linea' ? lineSteps(value, query.get('sonido')) : calculationSteps(value);
  const source = `?${option}=${JSON.stringify(value)}`;
  if (asked.length > 1 && typing.steps) {
    const left = asked.slice(1).map((name) => `?${name}=`).join(', ');
    typing.notice = new Notice(`Se escribe ${source}; ${left} no se usa.`, `${source} is typed; ${left} is not used.`);
  }
  return { ...typing, source };
}

// ?rapido=1 (null: none asked for) as { fast, notice }: the link's keys go in as soon as the
// program waits for them, without the pace that lets every screen be seen; the program's
// screens, sounds and animation (and the {pausa:N} of ?teclas=) keep their time.
export function fastOf(asked) {
  if (asked === null || asked === '0' || asked === '1') {
    return { fast: asked === '1', notice: null };
  }
  const shown = JSON.stringify(asked);
  return {
    fast: false,
    notice: new Notice(`?rapido=${shown} no vale: use ?rapido=1; se escribe al paso de siempre.`,
      `?rapido=${shown} is not a choice: use ?rapido=1; the usual pace is kept.`),
  };
}

// Everything the page reads from its address (search: location.search).
export function readOptions(search, { program, jspiAvailable }) {
  const query = new URLSearchParams(search);
  const clock = clockOffsetOf(query.get('date'));
  const build = buildOf(query.get('jspi'), jspiAvailable);
  const typing = typingOf(query, program);
  const record = query.get('grabar') === '1';
  const pace = fastOf(query.get('rapido'));
  return {
    clock, build, typing, record, fast: pace.fast,
    logLimit: logLimitOf(query.get('log')),
    notices: [clock.notice, build.notice, typing.notice, pace.notice].filter(Boolean),
  };
}
