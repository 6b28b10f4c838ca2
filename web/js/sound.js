// The PC speaker through WebAudio: one square-wave oscillator whose gain the program's tones
// switch at their moments, the console's bell, and the page's mute toggle. The audio starts
// with the first gesture on the page (browsers allow no sound before one).
const SpeakerVolume = 0.08;
// Tones play this long after the program's moment of them, so a schedule that the page
// resumed a little late still plays in time.
const AudioLagSeconds = 0.06;

export class Sound {
  constructor() {
    this.audio = null;
    this.speaker = null; // gain of the tone
    this.master = null; // gain of the mute toggle
    this.oscillator = null;
    this.audioBase = 0; // audio clock minus page clock, in seconds
    this.muted = false;
    this.tones = []; // every tone asked for: [moment in microseconds, hertz]
  }

  unlock() {
    if (this.audio || !window.AudioContext) {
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
    audio.resume();
    this.audioBase = audio.currentTime - performance.now() / 1000;
  }

  audioTime(at) {
    return Math.max(this.audio.currentTime, at / 1e6 + this.audioBase + AudioLagSeconds);
  }

  // A tone of hertz (0: silence) from the moment at (microseconds of the page's clock) on.
  tone(hertz, at) {
    this.tones.push([at, hertz]);
    if (!this.audio) {
      return;
    }
    const t = this.audioTime(at);
    if (hertz > 0) {
      this.oscillator.frequency.setValueAtTime(hertz, t);
    }
    this.speaker.gain.setValueAtTime(hertz > 0 ? SpeakerVolume : 0, t);
  }

  bell() {
    if (!this.audio) {
      return;
    }
    const audio = this.audio;
    const beep = audio.createOscillator();
    const gain = audio.createGain();
    gain.gain.value = SpeakerVolume;
    beep.type = 'square';
    beep.frequency.value = 800;
    beep.connect(gain).connect(this.master);
    beep.start();
    beep.stop(audio.currentTime + 0.15);
  }

  setMuted(on) {
    this.muted = on;
    if (this.master) {
      this.master.gain.value = on ? 0 : 1;
    }
  }

  // The run is over: the speaker falls silent.
  silence() {
    if (this.oscillator) {
      this.speaker.gain.cancelScheduledValues(0);
      this.speaker.gain.value = 0;
    }
  }

  state() {
    return this.audio ? this.audio.state : null;
  }
}
