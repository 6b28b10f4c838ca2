// What the web benchmark (bench.mjs) measures pages with besides Chromium's own metrics: the
// same-content floor of a program's first frame, the moment of a page's first draw call and
// the bytes it had by then, and the CPU time of Firefox's content processes.
import { cpSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const reference = path.join(path.dirname(fileURLToPath(import.meta.url)), 'reference');

// A copy of the site in folder with, for each program, floor-NAME.html: the program's page
// (its HTML and style sheet) with reference/floor.js in place of its modules and
// js/as-file.js, and where the page has its inline script (which begins the module's
// compilation and the font's fetch), one that begins the floor's: the JSPI build, compiled
// while it arrives, and the font, fetched and read.
export function floorSite(site, folder, programs) {
  cpSync(site, folder, { recursive: true });
  cpSync(path.join(reference, 'floor.js'), path.join(folder, 'floor.js'));
  for (const program of programs) {
    let html = readFileSync(path.join(site, `${program}.html`), 'utf8');
    html = html.replace(/<link rel="modulepreload"[^>]*>\n/g, '')
      .replace(/<link rel="preload" href="font\/[^>]*>\n/g, '')
      .replace(/<script>[^]*?<\/script>\n/, `<script>window.floorModule = WebAssembly.compileStreaming(fetch('${program}-jspi.wasm')); window.floorFont = fetch('font/cp437-8x16.bin').then((r) => r.arrayBuffer());</script>\n`)
      .replace('<script src="js/as-file.js" async></script>\n', '')
      .replace('<script type="module" src="sx.js"></script>', '<script type="module" src="floor.js"></script>');
    if (!html.includes('floor.js')) throw new Error(`${program}.html has no module script to replace`);
    writeFileSync(path.join(folder, `floor-${program}.html`), html);
  }
}

// Run before a page's own scripts: notes the moment of its first draw call on any 2D canvas
// (window.firstDraw) and counts canvas frames (a task that draws on a 2D canvas is one).
export function watchCanvas() {
  window.canvasFrames = 0;
  window.firstDraw = null;
  let inFrame = false;
  const proto = CanvasRenderingContext2D.prototype;
  for (const name of ['putImageData', 'fillRect', 'fillText', 'drawImage', 'clearRect', 'strokeRect']) {
    const original = proto[name];
    proto[name] = function (...a) {
      if (window.firstDraw === null) window.firstDraw = performance.now();
      if (!inFrame) {
        inFrame = true;
        window.canvasFrames++;
        queueMicrotask(() => {
          inFrame = false;
        });
      }
      return original.apply(this, a);
    };
  }
}

// In the page, once it has drawn: the first draw call's moment, the bytes over the wire
// (headers included) of what had arrived by then and how many requests, and the requests
// begun after it.
export function visitFigures() {
  const at = window.firstDraw;
  const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
  const before = entries.filter((e) => e.responseEnd <= at);
  return {
    at,
    bytes: before.reduce((sum, e) => sum + e.transferSize, 0),
    requests: before.length,
    after: entries.filter((e) => e.startTime > at).map((e) => e.name),
  };
}

// The processes under pid (its children, theirs...).
function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(+entry, +stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const pending = [pid];
  while (pending.length) {
    const p = pending.pop();
    for (const [child, parent] of parents) {
      if (parent === p) {
        found.push(child);
        pending.push(child);
      }
    }
  }
  return found;
}

// Nanoseconds of CPU that a browser's processes under its pid whose command line holds marker
// have run, all their threads (Firefox's content processes: '-contentproc'; Chromium's
// renderers: '--type=renderer'). schedstat counts nanoseconds, where a process's stat counts
// 10 ms ticks.
export function processesCpu(pid, marker) {
  let total = 0;
  for (const p of descendants(pid)) {
    try {
      if (!readFileSync(`/proc/${p}/cmdline`, 'utf8').includes(marker)) continue;
      for (const task of readdirSync(`/proc/${p}/task`)) {
        total += Number(readFileSync(`/proc/${p}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch {
      // the process ended meanwhile
    }
  }
  return total;
}

export const firefoxContentCpu = (pid) => processesCpu(pid, '-contentproc');
