// Touch: the row of on-screen keys for what a phone's keyboard lacks (each a button whose
// data-key is the KeyboardEvent key value it stands for), and the text a system keyboard or
// an IME sends as text input, with no key codes. Neither takes the focus from the screen.
// The on-screen keys: the KeyboardEvent key value, the label and the name a screen reader says.
const Keys = [
  ['Escape', 'Esc', 'Esc'],
  ['F1', 'F1', 'F1, ayuda'],
  ['Tab', 'Tab', 'Tabulador'],
  ['Enter', 'Intro', 'Intro'],
  ['Backspace', '⌫', 'Retroceso'],
  ['PageUp', 'RePág', 'Página anterior'],
  ['PageDown', 'AvPág', 'Página siguiente'],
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
        this.onKey(button.dataset.key);
      }
    });
    input.addEventListener('beforeinput', (e) => this.onBeforeInput(e));
    input.addEventListener('compositionend', (e) => {
      this.type(e.data || '');
      input.value = '';
    });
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
  }

  shown() {
    return !this.row.hidden;
  }
}
