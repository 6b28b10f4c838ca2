// The PC speaker through WebAudio: one square-wave oscillator whose gain the program's tones
// switch at their moments, the console's bell, and the page's mute toggle. The audio starts
// with the first gesture on the page (browsers allow no sound before one). Between sounds
// there is no audio context at all: the speaker's is closed once it has been silent a while
// and made again for the next sound (a suspended context still costs Firefox some CPU time
// every second), and it is closed for good when the run ends.
const SpeakerVolume = 0.08;
// Tones play this long after the program's moment of them, so a schedule that the page
// resumed a little late still plays in time.
const AudioLagSeconds = 0.06;
// The context is closed once the speaker has been silent this long.
const RestAfterMs = 500;
// A context that has not started this long after it was asked to is given up.
const StartLimitMs = 2000;

export class Sound {
  // toneLog: a log (hooks.js) of the tones asked for ([moment in microseconds, hertz]), or null.
  constructor(toneLog) {
    this.audio = null;
    this.speaker = null; // gain of the tone
    this.master = null; // gain of the mute toggle
    this.oscillator = null;
    this.audioBase = 0; // audio clock minus page clock, in seconds, while the context runs
    this.muted = false;
    this.toneLog = toneLog;
    this.unlocked = false; // a gesture came: contexts may be made
    this.waking = null; // the context's start under way
    this.queued = []; // what to schedule once it runs: functions of the audio clock
    this.soundingUntil = 0; // the audio moment the last sound ends (Infinity: a tone holds)
    this.restTimer = null;
    this.startTimer = null;
    this.closed = false;
  }

  unlock() {
    if (this.unlocked || this.closed || !window.AudioContext) {
      return;
    }
    this.unlocked = true;
    // Made inside the gesture, which lets the page's later contexts run; nothing sounds yet.
    this.open();
    this.rest();
  }

  // The speaker's context and its nodes.
  open() {
    const audio = new AudioContext();
    this.audio = audio;
    this.master = audio.createGain();
    this.master.gain.value = this.muted ? 0 : 1;
    this.master.connect(audio.destination);
    this.speaker = audio.createGain();
    this.speaker.gain.value = 0;
    this.speaker.connect(this.master);
    this.oscillator = audio.createOscillator();
    this.oscillator.type = 'square';
    this.oscillator.connect(this.speaker);
    this.oscillator.start();
    this.soundingUntil = 0;
  }

  // The speaker is silent: its context goes until the next sound.
  rest() {
    const audio = this.audio;
    this.audio = null;
    this.speaker = null;
    this.master = null;
    this.oscillator = null;
    audio.close().catch(() => {});
  }

  // Runs schedule(audio clock) once the context runs, making it when there is none.
  whenRunning(schedule) {
    clearTimeout(this.restTimer);
    this.restTimer = null;
    if (this.audio && this.audio.state === 'running' && !this.waking) {
      schedule();
      return;
    }
    this.queued.push(schedule);
    if (!this.waking) {
      if (!this.audio) {
        this.open();
      }
      const audio = this.audio;
      const start = audio.resume().then(() => {
        if (this.waking !== start) {
          return; // given up on (giveUpStart)
        }
        this.waking = null;
        clearTimeout(this.startTimer);
        if (this.closed) {
          return;
        }
        this.audioBase = audio.currentTime - performance.now() / 1000;
        this.queued.splice(0).forEach((f) => f());
        this.restWhenSilent();
      }, () => {
        if (this.waking === start) {
          this.waking = null;
          clearTimeout(this.startTimer);
          this.queued = [];
        }
      });
      this.waking = start;
      this.startTimer = setTimeout(() => this.giveUpStart(start), StartLimitMs);
    }
  }

  // A context whose start has not ended in StartLimitMs (no audio device answers: Firefox
  // keeps such a context's audio graph running on a clock of its own, some CPU time every
  // few milliseconds) is closed; what it was to play is left out, and the next sound makes
  // another.
  giveUpStart(start) {
    if (this.waking !== start) {
      return;
    }
    this.waking = null;
    this.queued = [];
    if (this.audio && !this.closed) {
      this.rest();
    }
  }

  audioTime(at) {
    return Math.max(this.audio.currentTime, at / 1e6 + this.audioBase + AudioLagSeconds);
  }

  // Closes the context once the last sound has ended and no tone holds.
  restWhenSilent() {
    clearTimeout(this.restTimer);
    this.restTimer = null;
    if (!this.audio || this.closed || this.waking || this.soundingUntil === Infinity) {
      return;
    }
    const left = (this.soundingUntil - this.audio.currentTime) * 1000;
    this.restTimer = setTimeout(() => {
      this.restTimer = null;
      if (!this.audio || this.closed) {
        return;
      }
      if (this.audio.currentTime < this.soundingUntil || this.soundingUntil === Infinity) {
        this.restWhenSilent();
        return;
      }
      this.rest();
    }, Math.max(0, left) + RestAfterMs);
  }

  // A tone of hertz (0: silence) from the moment at (microseconds of the page's clock) on.
  tone(hertz, at) {
    if (this.toneLog) {
      this.toneLog.push([at, hertz]);
    }
    if (!this.unlocked || this.closed) {
      return;
    }
    if (hertz === 0 && !this.audio && !this.waking) {
      return; // silent already
    }
    this.whenRunning(() => {
      const t = this.audioTime(at);
      if (hertz > 0) {
        this.oscillator.frequency.setValueAtTime(hertz, t);
        this.soundingUntil = Infinity;
      } else {
        this.soundingUntil = Math.max(t, this.soundingUntil === Infinity ? 0 : this.soundingUntil);
      }
      this.speaker.gain.setValueAtTime(hertz > 0 ? SpeakerVolume : 0, t);
      this.restWhenSilent();
    });
  }

  bell() {
    if (!this.unlocked || this.closed) {
      return;
    }
    this.whenRunning(() => {
      const audio = this.audio;
      const beep = audio.createOscillator();
      const gain = audio.createGain();
      gain.gain.value = SpeakerVolume;
      beep.type = 'square';
      beep.frequency.value = 800;
      beep.connect(gain).connect(this.master);
      const end = audio.currentTime + 0.15;
      beep.start();
      beep.stop(end);
      if (this.soundingUntil !== Infinity) {
        this.soundingUntil = Math.max(this.soundingUntil, end);
      }
      this.restWhenSilent();
    });
  }

  setMuted(on) {
    this.muted = on;
    if (this.master) {
      this.master.gain.value = on ? 0 : 1;
    }
  }

  // The run is over: the speaker falls silent and the audio is closed.
  silence() {
    this.closed = true;
    clearTimeout(this.restTimer);
    this.queued = [];
    if (this.audio) {
      this.audio.close().catch(() => {}); // kept: a start under way finds it closed
    }
  }

  // 'running' while a sound plays (or its context starts), 'resting' between sounds,
  // 'closed' once the run is over; null before the first gesture.
  state() {
    if (this.closed) {
      return this.unlocked ? 'closed' : null;
    }
    if (this.audio) {
      return this.audio.state === 'closed' ? 'resting' : this.audio.state;
    }
    return this.unlocked ? 'resting' : null;
  }
}
