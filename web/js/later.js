// A part of the page that its first screen does not need (the teacher's parts, the service
// worker's registration): its module is imported once that screen is drawn (load), so that
// neither its bytes nor its running come before it. Until the part is there, what the page
// asks of it waits, in order, and is done once it has come; if it cannot come (the server
// gone), that is dropped and the page goes on without it.
export class Later {
  // make(): a promise of the part (its module imported, the part made).
  constructor(make) {
    this.make = make;
    this.part = null;
    this.pending = [];
    this.loading = null;
  }

  // Imports the part (once); resolves when it is there or could not come.
  load() {
    this.loading ??= this.make().then((part) => {
      this.part = part;
      this.pending.splice(0).forEach(([name, args]) => part[name](...args));
    }, (e) => {
      this.pending = null;
      console.warn('A part of the page did not load:', e);
    });
    return this.loading;
  }

  // part[name](...args), now or once the part is there.
  call(name, ...args) {
    if (this.part) {
      this.part[name](...args);
    } else if (this.pending) {
      this.pending.push([name, args]);
    }
  }

  // A reader of the part's (read(part)), which gives absent until the part is there.
  reader(read, absent) {
    return () => (this.part ? read(this.part) : absent);
  }
}
