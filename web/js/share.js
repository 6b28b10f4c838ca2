// The page's buttons for a teacher: "Compartir" (the link that makes the result on the screen
// again), "Copiar resultado" (the result as one line of text) and "Grabar" (records the
// session and gives the link that replays it). What a button gives goes to the clipboard
// (the write a click allows, nothing more), shows under the screen, where it can also be
// selected and copied by hand, and is said in the live region.
import { replayLink } from './record.js';

// A text to the clipboard; resolves to whether it went. The Clipboard API where the page has
// it (a secure context, a frame allowed clipboard-write), else the copy command on a selection.
function toClipboard(text) {
  const bySelection = () => {
    const was = document.activeElement;
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.className = 'sr-only';
    document.body.append(area);
    area.select();
    let done = false;
    try {
      done = document.execCommand('copy');
    } catch {
      done = false;
    }
    area.remove();
    was?.focus?.({ preventScroll: true });
    return done;
  };
  if (navigator.clipboard && navigator.clipboard.writeText) {
    return navigator.clipboard.writeText(text).then(() => true, bySelection);
  }
  return Promise.resolve(bySelection());
}

export class Share {
  // elements: { share, copy, record, status, region }; watch: a ResultWatch; recorder: a
  // Recorder; hooks: typed() (whether a key reached the program in this run), restart(url).
  constructor(elements, watch, recorder, hooks) {
    this.elements = elements;
    this.watch = watch;
    this.recorder = recorder;
    this.hooks = hooks;
    this.line = null; // the line under the screen that shows what was given
    this.given = null; // the text given last (the tests read it)
    elements.share.addEventListener('click', () => this.shareLink());
    elements.copy.addEventListener('click', () => this.copyResult());
    elements.record.addEventListener('click', () => this.toggleRecording());
  }

  base() {
    return `${location.origin}${location.pathname}`;
  }

  shareLink() {
    const result = this.watch.last;
    if (!result) {
      this.nothing();
      return;
    }
    this.give(`${this.base()}?${result.query}`, 'Enlace del último resultado', 'Link to the last result');
  }

  copyResult() {
    const result = this.watch.last;
    if (!result) {
      this.nothing();
      return;
    }
    this.give(result.text, 'Resultado', 'Result');
  }

  // Recording starts with the run: once keys were typed, the page starts again, recording.
  toggleRecording() {
    if (this.recorder.on) {
      const steps = this.recorder.stop();
      this.showRecording(false);
      this.give(replayLink(this.base(), steps), `Grabación de ${steps.filter((s) => s.pause === undefined).length} teclas, enlace que la repite`, 'Recording: the link that replays it');
      return;
    }
    if (this.hooks.typed()) {
      const url = new URL(location.href);
      url.searchParams.set('grabar', '1');
      this.hooks.restart(url.href);
      return;
    }
    this.startRecording();
  }

  startRecording() {
    this.recorder.start();
    this.showRecording(true);
    this.tell('Grabando: lo que escriba desde el principio; pulse «Grabar» otra vez para tener el enlace que lo repite.',
      'Recording what you type from the start; press "Grabar" again for the link that replays it.');
  }

  showRecording(on) {
    this.elements.record.setAttribute('aria-pressed', String(on));
    this.elements.record.textContent = on ? 'Grabando…' : 'Grabar';
  }

  nothing() {
    this.tell('Todavía no hay resultado en la pantalla: se da cuando el programa pregunta «DESEAS SEGUIR CON EL PROGRAMA».',
      'No result on the screen yet: there is one when the program asks "DESEAS SEGUIR CON EL PROGRAMA".');
  }

  async give(text, spanish, english) {
    const copied = await toClipboard(text);
    const how = copied ? ['copiado al portapapeles', 'copied to the clipboard'] : ['selecciónelo aquí y cópielo (Ctrl+C)', 'select it here and copy it (Ctrl+C)'];
    this.tell(`${spanish}, ${how[0]}:`, `${english}, ${how[1]}:`, text);
    this.given = text;
  }

  // A line under the screen (in place of the last one) and the same words in the live region.
  tell(spanish, english, text = '') {
    if (!this.line) {
      this.line = document.createElement('span');
      this.line.className = 'notice shared';
      this.elements.status.append(this.line);
    }
    this.line.textContent = `${spanish}\n${english}${text ? `\n${text}` : ''}`;
    this.elements.region.textContent = `${spanish}${text ? ` ${text}` : ''}`;
  }
}
