// The web edition's benchmark (make bench-web): page load to first frame, key to drawn frame,
// the page's work while the program waits for a key, and each program's .wasm size raw and
// gzipped. One table on stdout; --json FILE and --markdown FILE write it too. Timings never
// fail it: the targets are shown beside the figures.
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { gzipSync } from 'node:zlib';
import { idle, launch, open, serve, site, until } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : null);
const short = args.includes('--short');
const Loads = short ? 5 : 20;
const KeyPairs = short ? 10 : 40;
const IdleSeconds = short ? 2 : 5;
const OnDay = '?date=2026-03-10T10:00:00';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const ms = (x) => `${x.toFixed(1)} ms`;

const server = await serve();
const browser = await launch();
const browserVersion = await browser.version();
const rows = [];
try {
  for (const program of ['sxasm', 'sxcalc']) {
    const firstFrames = [];
    for (let k = 0; k < Loads; k++) {
      const { page } = await open(browser, server.url, program, OnDay);
      await until(page, () => window.sx.stats.firstFrame !== null);
      firstFrames.push(await page.evaluate(() => window.sx.stats.firstFrame));
      await page.close();
    }
    rows.push({ program, figure: 'page load to first frame (median)', value: ms(median(firstFrames)), raw: median(firstFrames), target: '< 100 ms', met: median(firstFrames) < 100 });
    rows.push({ program, figure: 'page load to first frame (max)', value: ms(Math.max(...firstFrames)), raw: Math.max(...firstFrames), target: '' });

    const wasm = readFileSync(path.join(site, `${program}.wasm`));
    const gz = gzipSync(wasm, { level: 9 }).length;
    rows.push({ program, figure: '.wasm size raw', value: `${(statSync(path.join(site, `${program}.wasm`)).size / 1024).toFixed(1)} KB`, raw: wasm.length, target: '' });
    rows.push({ program, figure: '.wasm size gzipped (-9)', value: `${(gz / 1024).toFixed(1)} KB`, raw: gz, target: '<= 100 KB', met: gz <= 100 * 1024 });
    const jspi = readFileSync(path.join(site, `${program}-jspi.wasm`));
    const jspiGz = gzipSync(jspi, { level: 9 }).length;
    rows.push({ program, figure: 'JSPI build: .wasm raw, gzipped (-9)', value: `${(jspi.length / 1024).toFixed(1)} KB, ${(jspiGz / 1024).toFixed(1)} KB`, raw: jspiGz, target: '' });
  }

  // Keys into the calculator's opcode field: a digit, then Backspace, each to its frame.
  {
    const { page } = await open(browser, server.url, 'sxcalc', OnDay);
    await idle(page);
    await page.focus('#screen');
    await page.keyboard.press('Enter'); // the About box
    await idle(page);
    const frame = await page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame((a) => requestAnimationFrame((b) => resolve(b - a)));
    }));
    await page.evaluate(() => window.sx.stats.keyToFrame.splice(0));
    for (let k = 0; k < KeyPairs; k++) {
      await page.keyboard.press('1');
      await idle(page);
      await page.keyboard.press('Backspace');
      await idle(page);
    }
    const samples = await page.evaluate(() => window.sx.stats.keyToFrame.slice());
    const target = `< one frame (${frame.toFixed(1)} ms)`;
    rows.push({ program: 'sxcalc', figure: `key to drawn frame (median of ${samples.length})`, value: ms(median(samples)), raw: median(samples), target, met: median(samples) < frame });
    rows.push({ program: 'sxcalc', figure: 'key to drawn frame (95th percentile)', value: ms(quantile(samples, 0.95)), raw: quantile(samples, 0.95), target: '' });

    // Waiting for a key: the page wakes for the clock's ticks only.
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const before = { resumes: await page.evaluate(() => window.sx.stats.resumes), script: await metric('ScriptDuration'), task: await metric('TaskDuration') };
    await new Promise((r) => setTimeout(r, IdleSeconds * 1000));
    const after = { resumes: await page.evaluate(() => window.sx.stats.resumes), script: await metric('ScriptDuration'), task: await metric('TaskDuration') };
    const perSecond = (after.resumes - before.resumes) / IdleSeconds;
    rows.push({ program: 'sxcalc', figure: 'waiting for a key: resumes of the program a second', value: perSecond.toFixed(1), raw: perSecond, target: 'about 1 (the clock shows seconds)' });
    const cpu = ((after.task - before.task) / IdleSeconds) * 100;
    rows.push({ program: 'sxcalc', figure: 'waiting for a key: main-thread busy', value: `${cpu.toFixed(2)} %`, raw: cpu, target: '' });
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}

const header = ['program', 'figure', 'value', 'target', 'met'];
const met = (r) => (r.met === undefined ? '' : r.met ? 'yes' : 'no');
const table = [header, ...rows.map((r) => [r.program, r.figure, r.value, r.target, met(r)])];
const cpus = os.cpus();
const about = `Run ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC (${short ? 'short' : 'full'} mode) on ${cpus.length} x ${cpus[0].model.trim()}, ${browserVersion}.`;
console.log(about);
const widths = header.map((_, c) => Math.max(...table.map((r) => r[c].length)));
for (const r of table) console.log(r.map((v, c) => v.padEnd(widths[c])).join('  '));
const json = option('--json');
if (json) writeFileSync(json, JSON.stringify({ about, rows }, null, 2));
const markdown = option('--markdown');
if (markdown) {
  const lines = [about, '', `| ${header.join(' | ')} |`, `|${header.map(() => '---').join('|')}|`, ...rows.map((r) => `| ${r.program} | ${r.figure} | ${r.value} | ${r.target} | ${met(r)} |`)];
  writeFileSync(markdown, `${lines.join('\n')}\n`);
}
