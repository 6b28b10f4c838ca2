// Touch: the row of on-screen keys for what a phone's keyboard lacks (each a button whose
// data-key is the KeyboardEvent key value it stands for), and the text a system keyboard or
// an IME sends as text input, with no key codes. Neither takes the focus from the screen.
//
// A word the system keyboard is composing (Android's keyboards compose every word) reaches
// the program whole when the composition ends. A tap on an on-screen key or on the screen
// ends it first: the composed letters go to the program, then the key tapped, and the
// keyboard's late end of that composition brings nothing twice.
// The on-screen keys, named as the programs name them: the KeyboardEvent key value, the label
// and the name a screen reader says.
const Keys = [
  ['Escape', 'Esc', 'Esc'],
  ['F1', 'F1', 'F1, ayuda'],
  ['Tab', 'Tab', 'Tabulador'],
  ['Enter', 'Enter', 'Enter'],
  ['Backspace', '⌫', 'Retroceso'],
  ['PageUp', 'PageUp', 'PageUp, página anterior'],
  ['PageDown', 'PageDown', 'PageDown, página siguiente'],
  ['ArrowLeft', '←', 'Flecha izquierda'],
  ['ArrowRight', '→', 'Flecha derecha'],
  ['ArrowUp', '↑', 'Flecha arriba'],
  ['ArrowDown', '↓', 'Flecha abajo'],
  ['s', 'S', 'Letra S'],
  ['n', 'N', 'Letra N'],
];

export class TouchKeys {
  // onKey(key value) for each key tapped or typed.
  constructor(row, input, onKey) {
    this.row = row;
    for (const [key, label, name] of Keys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      button.dataset.key = key;
      button.setAttribute('aria-label', name);
      button.textContent = label;
      row.append(button);
    }
    this.input = input;
    this.onKey = onKey;
    // A press on a key keeps the focus where it is (the screen or its text input).
    row.addEventListener('pointerdown', (e) => e.preventDefault());
    row.addEventListener('mousedown', (e) => e.preventDefault());
    row.addEventListener('click', (e) => {
      const button = e.target.closest('button[data-key]');
      if (button) {
        this.endComposition();
        this.onKey(button.dataset.key);
      }
    });
    this.composing = false;
    this.composed = ''; // the word being composed
    input.addEventListener('beforeinput', (e) => this.onBeforeInput(e));
    input.addEventListener('compositionstart', () => {
      this.composing = true;
      this.composed = '';
    });
    input.addEventListener('compositionupdate', (e) => {
      this.composed = e.data || '';
    });
    input.addEventListener('compositionend', (e) => {
      if (this.composing) {
        this.composing = false;
        this.type(e.data ?? this.composed);
      }
      this.composed = '';
      input.value = '';
    });
  }

  // A composition under way ends here: its word goes to the program now, and the system
  // keyboard starts afresh (the text input loses and takes back the focus).
  endComposition() {
    if (!this.composing) {
      return;
    }
    this.composing = false;
    const word = this.composed;
    this.composed = '';
    this.type(word);
    const focused = document.activeElement === this.input;
    this.input.value = '';
    if (focused) {
      this.input.blur();
      this.input.focus({ preventScroll: true });
    }
  }

  onBeforeInput(e) {
    if (e.isComposing || e.inputType === 'insertCompositionText') {
      return; // the IME's word comes whole at compositionend
    }
    e.preventDefault();
    if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      this.onKey('Enter');
    } else if (e.inputType === 'deleteContentBackward') {
      this.onKey('Backspace');
    } else if (e.inputType.startsWith('insert')) {
      this.type(e.data || '');
    }
  }

  type(text) {
    for (const c of text) {
      this.onKey(c === '\n' ? 'Enter' : c);
    }
  }

  show(on) {
    this.row.hidden = !on;
    document.documentElement.classList.toggle('with-keys', on);
  }

  shown() {
    return !this.row.hidden;
  }
}
