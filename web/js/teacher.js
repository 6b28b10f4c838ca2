// What the page does for a teacher, put together: the session its address asks for, typed
// into the program (replay.js), the result on the screen (result.js), "Grabar" (record.js)
// and the buttons that give a link or a line of text (share.js). sx.js hands it the keys
// that reach the program and the moments the program presents a frame or waits.
import { Recorder } from './record.js';
import { Replay } from './replay.js';
import { ResultWatch } from './result.js';
import { Share } from './share.js';

export class Teacher {
  // page: name, screen, keyboard, options (options.js), send(codes, step) (a replayed key),
  // idle() (resolves when the program waits for a key, its screen drawn), ended(), say(notice).
  constructor(page) {
    this.page = page;
    this.typed = 0; // keys that reached the program in this run
    this.results = new ResultWatch(page.name, page.screen);
    this.recorder = new Recorder();
    const element = (id) => document.getElementById(id);
    this.share = new Share({
      share: element('share'), copy: element('copy'), record: element('record'),
      status: element('status'), region: element('announce'),
    }, this.results, this.recorder, { typed: () => this.typed > 0, restart: (url) => location.assign(url) });
    const { screen, keyboard } = page;
    this.replay = new Replay({
      codes: (step) => (keyboard.ready() ? keyboard.codes(step.key, step.modifiers) : []),
      send: page.send,
      idle: page.idle,
      view: () => ({ chars: (screen.cells() || []).filter((_, k) => k % 2 === 0), row: screen.view.row }),
      ended: page.ended,
      say: page.say,
    }, page.options.fast);
  }

  // Once the page is set up: recording from the start (?grabar=1), the session of the address.
  start() {
    const { record, typing } = this.page.options;
    if (record) {
      this.share.startRecording();
    }
    if (typing.steps) {
      this.replay.play(typing.steps, typing.source);
    }
  }

  // A key reached the program (step: the key in the notation's terms); one of the user's ends
  // a replay.
  onKey(step, replayed) {
    if (!replayed) {
      this.replay.stop();
    }
    this.recorder.note(step, performance.now());
    this.typed++;
  }

  // The program presented a frame.
  onPresent() {
    this.results.onPresent();
  }

  // The program waits for a key with none left (fresh: a new frame since the last such wait).
  onWait(fresh) {
    if (fresh) {
      this.results.onWait();
    }
    this.recorder.waiting(performance.now());
  }

  // The tests' hooks: the replay's state and keys typed, what a button gave last, the recording.
  hooks() {
    return {
      replay: () => ({ state: this.replay.state, typed: this.replay.typed }),
      given: () => this.share.given,
      recording: () => this.recorder.on,
    };
  }
}
