// The page's settings as one state object, remembered in the browser (a browser that keeps
// nothing starts with the defaults), and the buttons that show and change them:
// - muted: the speaker is off (Sonido);
// - wholeOnly: whole multiples of the screen always (true), never (false), or where they fill
//   the room nearly (null, the default, until the student chooses) (Escala entera);
// - touchKeys: the on-screen keys show (Teclas en pantalla; by default on a touch screen).
// The buttons say their state in words; beside Escala entera a note says what it does where
// the screen is now.

const Keys = { muted: 'sin-sonido', wholeOnly: 'escala-entera', touchKeys: 'teclas' };

export function stored(name) {
  try {
    const value = localStorage.getItem(`sx-${name}`);
    return value === null ? null : value === 'si';
  } catch {
    return null;
  }
}

export function store(name, on) {
  try {
    localStorage.setItem(`sx-${name}`, on ? 'si' : 'no');
  } catch {
    // not kept: the setting holds for this page
  }
}

// What Escala entera does at the screen's present size: the button's words and the note's.
function wholeWords(wholeOnly, layout) {
  if (layout && layout.scale < 1) {
    return ['Escala entera: no se aplica', 'la ventana mide menos de 720 × 400 píxeles'];
  }
  if (wholeOnly === true) {
    return ['Escala entera: sí', 'la pantalla más nítida, quizá más pequeña'];
  }
  if (wholeOnly === false) {
    return ['Escala entera: no', 'la pantalla llena la ventana, algo menos nítida'];
  }
  return ['Escala entera: automática', 'múltiplos enteros donde llenan casi la ventana'];
}

export class Settings {
  // buttons: { muted, wholeOnly, touchKeys } (elements); note: the words beside Escala
  // entera; apply(name, value) makes a change take effect (the sound, the fit, the keys).
  constructor(buttons, note, apply) {
    this.buttons = buttons;
    this.note = note;
    this.apply = apply;
    this.state = { muted: false, wholeOnly: null, touchKeys: false };
    this.layout = null;
  }

  // The remembered settings; touchScreen: the default of touchKeys.
  read(touchScreen) {
    this.state.muted = stored(Keys.muted) ?? false;
    this.state.wholeOnly = stored(Keys.wholeOnly);
    this.state.touchKeys = stored(Keys.touchKeys) ?? touchScreen;
    for (const name of Object.keys(this.state)) {
      this.show(name);
      this.apply(name, this.state[name]);
    }
  }

  get(name) {
    return this.state[name];
  }

  // A change the student made: kept, shown and applied (keep false: for this page only).
  set(name, value, keep = true) {
    this.state[name] = value;
    if (keep) {
      store(Keys[name], value);
    }
    this.show(name);
    this.apply(name, value);
  }

  // The next state of a button pressed (Escala entera from its default: on).
  toggle(name) {
    this.set(name, !this.state[name]);
  }

  // The screen was fitted: Escala entera says what it does at this size.
  fitted(layout) {
    this.layout = layout;
    this.show('wholeOnly');
  }

  // A button's state in its words and aria-pressed, written only where they change (a write
  // of the same words would lay the page's header out again before the first frame).
  show(name) {
    const button = this.buttons[name];
    const on = this.state[name];
    const pressed = String(on === true);
    if (button.getAttribute('aria-pressed') !== pressed) {
      button.setAttribute('aria-pressed', pressed);
    }
    if (name === 'muted') {
      const words = on ? 'Sonido: apagado' : 'Sonido: encendido';
      if (button.textContent !== words) {
        button.textContent = words;
      }
    } else if (name === 'wholeOnly') {
      const [words, note] = wholeWords(on, this.layout);
      if (button.textContent !== words) {
        button.textContent = words;
        this.note.textContent = note;
      }
    }
  }
}
