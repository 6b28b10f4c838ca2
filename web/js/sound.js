// The PC speaker through WebAudio: one square-wave oscillator whose gain the program's tones
// switch at their moments, the console's bell, and the page's mute toggle. The audio starts
// with the first gesture on the page (browsers allow no sound before one). Between tones the
// audio context is suspended, so a page that makes no sound does no audio work, and it is
// closed when the run ends.
const SpeakerVolume = 0.08;
// Tones play this long after the program's moment of them, so a schedule that the page
// resumed a little late still plays in time.
const AudioLagSeconds = 0.06;
// The context is suspended once the speaker has been silent this long.
const SuspendAfterMs = 500;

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
    this.waking = null; // the context's resume under way
    this.suspending = null; // its suspension under way
    this.queued = []; // what to schedule once it runs: functions of the audio clock
    this.soundingUntil = 0; // the audio moment the last sound ends (Infinity: a tone holds)
    this.suspendTimer = null;
    this.closed = false;
  }

  unlock() {
    if (this.audio || this.closed || !window.AudioContext) {
      return;
    }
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
    // Created inside the gesture, so it may run later; nothing sounds yet.
    this.suspend();
  }

  suspend() {
    this.suspending = this.audio.suspend().finally(() => {
      this.suspending = null;
    });
  }

  // Runs schedule(audio clock) once the context runs, resuming it when it is suspended.
  whenRunning(schedule) {
    clearTimeout(this.suspendTimer);
    this.suspendTimer = null;
    if (this.audio.state === 'running' && !this.waking && !this.suspending) {
      schedule();
      return;
    }
    this.queued.push(schedule);
    if (!this.waking) {
      this.waking = Promise.resolve(this.suspending).then(() => this.audio.resume()).then(() => {
        this.waking = null;
        this.audioBase = this.audio.currentTime - performance.now() / 1000;
        this.queued.splice(0).forEach((f) => f());
        this.suspendWhenSilent();
      }, () => {
        this.waking = null;
        this.queued = [];
      });
    }
  }

  audioTime(at) {
    return Math.max(this.audio.currentTime, at / 1e6 + this.audioBase + AudioLagSeconds);
  }

  // Suspends the context once the last sound has ended and no tone holds.
  suspendWhenSilent() {
    clearTimeout(this.suspendTimer);
    this.suspendTimer = null;
    if (!this.audio || this.closed || this.waking || this.suspending || this.soundingUntil === Infinity) {
      return;
    }
    const left = (this.soundingUntil - this.audio.currentTime) * 1000;
    this.suspendTimer = setTimeout(() => {
      this.suspendTimer = null;
      if (this.audio.currentTime < this.soundingUntil || this.soundingUntil === Infinity) {
        this.suspendWhenSilent();
        return;
      }
      this.suspend();
    }, Math.max(0, left) + SuspendAfterMs);
  }

  // A tone of hertz (0: silence) from the moment at (microseconds of the page's clock) on.
  tone(hertz, at) {
    if (this.toneLog) {
      this.toneLog.push([at, hertz]);
    }
    if (!this.audio || this.closed) {
      return;
    }
    if (hertz === 0 && (this.audio.state !== 'running' || this.suspending) && !this.waking) {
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
      this.suspendWhenSilent();
    });
  }

  bell() {
    if (!this.audio || this.closed) {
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
      this.suspendWhenSilent();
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
    clearTimeout(this.suspendTimer);
    this.queued = [];
    if (this.audio) {
      this.audio.close();
    }
  }

  state() {
    return this.audio ? this.audio.state : null;
  }
}
