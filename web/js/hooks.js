// The hooks of the tests and the benchmark: window.sx, the page's counts (frames, the first
// frame's moment, the times from key to frame) and, with ?log (or ?log=N: at most N entries
// each), the logs of what was asked for: the tones, the keys typed, what the screen reader was
// told. Without ?log nothing is kept.

// The times from key to frame the benchmark reads, the latest ones only.
const KeyTimesKept = 1000;

// A record kept up to a bound; what comes after it is only counted.
export class BoundedLog {
  constructor(limit) {
    this.limit = limit;
    this.entries = [];
    this.dropped = 0;
  }

  push(entry) {
    if (this.entries.length < this.limit) {
      this.entries.push(entry);
    } else {
      this.dropped++;
    }
  }
}

export class Hooks {
  // logLimit: the entries kept in each log (?log, js/options.js); 0 keeps none.
  constructor(logLimit) {
    this.logLimit = logLimit;
    this.keyLog = this.newLog();
    this.toneLog = this.newLog();
    this.announcements = this.newLog();
    this.stats = { frames: 0, firstFrame: null, keyToFrame: [] };
    this.keyAt = null;
  }

  // A log, or null without ?log.
  newLog() {
    return this.logLimit ? new BoundedLog(this.logLimit) : null;
  }

  keys(codes, moment) {
    this.keyLog?.push(codes);
    this.keyAt = moment;
  }

  said(text) {
    this.announcements?.push(text);
  }

  // A frame was drawn; whether it was the first.
  frame(now) {
    const stats = this.stats;
    stats.frames++;
    if (this.keyAt !== null) {
      if (stats.keyToFrame.length >= KeyTimesKept) {
        stats.keyToFrame.shift();
      }
      stats.keyToFrame.push(now - this.keyAt);
      this.keyAt = null;
    }
    if (stats.firstFrame !== null) {
      return false;
    }
    stats.firstFrame = now;
    return true;
  }

  // window.sx: parts, the page's own readers (cells, text, layout, idle...) joined to these.
  install(parts) {
    const entries = (log) => () => (log ? log.entries.slice() : null);
    window.sx = {
      exitCode: null,
      closing: null,
      stats: this.stats,
      tones: entries(this.toneLog),
      keyLog: entries(this.keyLog),
      announcements: entries(this.announcements),
      ...parts,
    };
    return window.sx;
  }
}
