// The development server (web/serve.py): only the files inside its folder, no folder
// listings, the compressed copies by Accept-Encoding, a bad path answered, idle and slow
// connections closed, and one line when it cannot start; and the compressed copies make web
// writes beside the site's files.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { root, site } from './harness.mjs';

const script = path.join(root, 'web/serve.py');

function start(folder, ...extra) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [script, folder, '--port', '0', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => {
      stderr += d;
    });
    child.on('error', reject);
    child.stdout.once('data', (chunk) => resolve({ url: chunk.toString().trim(), child, stderr: () => stderr }));
  });
}

describe('serve.py', () => {
  let work;
  let server;
  // One request as written, the whole answer as text (the server closes after it).
  const raw = (request) => new Promise((resolve, reject) => {
    const socket = net.connect(+new URL(server.url).port, '127.0.0.1');
    let text = '';
    socket.on('data', (d) => {
      text += d.toString('latin1');
    });
    socket.on('error', reject);
    socket.on('close', () => resolve(text));
    socket.write(request);
  });
  before(async () => {
    work = mkdtempSync(path.join(os.tmpdir(), 'sx-serve-'));
    const site = path.join(work, 'site');
    mkdirSync(path.join(site, 'font'), { recursive: true });
    mkdirSync(path.join(site, 'empty'));
    mkdirSync(path.join(work, 'outside'));
    writeFileSync(path.join(work, 'outside', 'secret.txt'), 'not for the page');
    writeFileSync(path.join(site, 'index.html'), '<p>index</p>');
    writeFileSync(path.join(site, 'sxcalc.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
    writeFileSync(path.join(site, 'font', 'glyphs.bin'), 'glyphs');
    writeFileSync(path.join(site, 'page.js'), 'plain');
    writeFileSync(path.join(site, 'page.js.br'), 'as brotli');
    writeFileSync(path.join(site, 'page.js.gz'), 'as gzip');
    symlinkSync(path.join(work, 'outside', 'secret.txt'), path.join(site, 'leak.txt'));
    symlinkSync(path.join(work, 'outside'), path.join(site, 'leakdir'));
    symlinkSync(path.join(site, 'font', 'glyphs.bin'), path.join(site, 'alias.bin'));
    server = await start(site, '--idle-timeout', '0.5');
  });
  after(() => {
    server.child.kill();
    rmSync(work, { recursive: true, force: true });
  });

  it('serves what is inside its folder, and nothing a link or a path leads out to', async () => {
    const cases = [
      ['', 200, 'text/html'],
      ['sxcalc.wasm', 200, 'application/wasm'],
      ['font/glyphs.bin', 200, 'application/octet-stream'],
      ['alias.bin', 200, 'application/octet-stream'], // a link that stays inside
      ['leak.txt', 404],
      ['leakdir/secret.txt', 404],
      ['leakdir/', 404],
      ['../outside/secret.txt', 404],
      ['%2e%2e/outside/secret.txt', 404],
      ['font/', 404], // a folder without index.html is not listed
      ['empty/', 404],
      ['missing.js', 404],
    ];
    for (const [file, status, type] of cases) {
      const response = await fetch(`${server.url}${file}`);
      const body = await response.text();
      assert.equal(response.status, status, `${file}: ${body.slice(0, 80)}`);
      if (type) assert.equal(response.headers.get('content-type'), type, file);
      assert.ok(!body.includes('not for the page') && !body.includes('Directory listing'), file);
    }
  });

  it('sends a compressed copy to a browser that accepts it, and says it varies', async () => {
    const cases = [
      ['br, gzip', 'as brotli', 'br'],
      ['gzip, deflate, br;q=0', 'as gzip', 'gzip'],
      ['gzip;q=0.5, br;q=0.8', 'as brotli', 'br'],
      ['identity', 'plain', null],
      ['', 'plain', null],
    ];
    for (const [accept, body, encoding] of cases) {
      const answer = await raw(`GET /page.js HTTP/1.1\r\nHost: x\r\nAccept-Encoding: ${accept}\r\nConnection: close\r\n\r\n`);
      assert.match(answer, /^HTTP\/1\.1 200/, accept);
      assert.ok(answer.endsWith(`\r\n\r\n${body}`), `${accept}: ${answer}`);
      assert.match(answer, /\r\nContent-Type: text\/javascript\r\n/, accept);
      assert.match(answer, /\r\nVary: Accept-Encoding\r\n/, accept);
      assert.equal(/\r\nContent-Encoding: (\S+)\r\n/.exec(answer)?.[1] ?? null, encoding, accept);
    }
    const alone = await raw('GET /font/glyphs.bin HTTP/1.1\r\nHost: x\r\nAccept-Encoding: br\r\nConnection: close\r\n\r\n');
    assert.ok(alone.endsWith('\r\n\r\nglyphs') && !/Content-Encoding|Vary/.test(alone), 'a file without copies as it is');
  });

  it('sees a file copied again within the second it was sent in as modified', async () => {
    const file = path.join(work, 'site', 'again.js');
    const ask = (headers) => raw(`GET /again.js HTTP/1.1\r\nHost: x\r\n${headers}Connection: close\r\n\r\n`);
    const second = 1_700_000_000;
    writeFileSync(file, 'one');
    utimesSync(file, second + 0.2, second + 0.2);
    const first = await ask('');
    const tag = /\r\nETag: (\S+)\r\n/.exec(first)?.[1];
    const modified = /\r\nLast-Modified: ([^\r]+)\r\n/.exec(first)?.[1];
    assert.ok(tag && modified, first);
    assert.match(await ask(`If-None-Match: ${tag}\r\nIf-Modified-Since: ${modified}\r\n`), /^HTTP\/1\.1 304/, 'unchanged');
    assert.match(await ask(`If-Modified-Since: ${modified}\r\n`), /^HTTP\/1\.1 304/, 'no tag: by the date');
    writeFileSync(file, 'two'); // as long, in the same second
    utimesSync(file, second + 0.7, second + 0.7);
    const again = await ask(`If-None-Match: ${tag}\r\nIf-Modified-Since: ${modified}\r\n`);
    assert.match(again, /^HTTP\/1\.1 200/);
    assert.ok(again.endsWith('\r\n\r\ntwo'), again);
  });

  it('answers a path with a NUL byte with 400, and goes on serving', async () => {
    for (const file of ['page.js%00', '%00', 'font/%00glyphs.bin']) {
      const answer = await raw(`GET /${file} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`);
      assert.match(answer, /^HTTP\/1\.1 400 /, file);
    }
    assert.equal((await fetch(`${server.url}page.js`)).status, 200);
    assert.equal(server.stderr(), '', 'nothing printed');
  });

  it('closes a connection whose request has not all come within the timeout, however slowly it comes', async () => {
    const { port } = new URL(server.url);
    // A byte every 100 ms: each read is well within the timeout (0.5 s), the request never ends.
    const closedAfter = await new Promise((resolve) => {
      const socket = net.connect(+port, '127.0.0.1');
      const started = Date.now();
      const text = 'GET /page.js HTTP/1.1\r\nHost: x\r\nX-Slow: ' + 'a'.repeat(1000);
      let sent = 0;
      const drip = setInterval(() => socket.write(text[sent++ % text.length]), 100);
      socket.on('close', () => {
        clearInterval(drip);
        resolve(Date.now() - started);
      });
      socket.on('error', () => {});
      setTimeout(() => socket.destroy(), 20_000);
    });
    assert.ok(closedAfter < 10_000, `closed after ${closedAfter} ms (timeout 0.5 s)`);
  });

  it('closes a connection that stays idle', async () => {
    const { port } = new URL(server.url);
    const ended = await new Promise((resolve) => {
      const socket = net.connect(+port, '127.0.0.1');
      socket.on('close', () => resolve(true));
      socket.on('error', () => resolve(true));
      socket.setTimeout(20_000, () => {
        socket.destroy();
        resolve(false);
      });
    });
    assert.ok(ended, 'the server kept an idle connection open for 20 s (timeout 0.5 s)');
  });

  it('keeps a connection alive between requests', async () => {
    const { port } = new URL(server.url);
    const replies = await new Promise((resolve, reject) => {
      const socket = net.connect(+port, '127.0.0.1');
      let text = '';
      socket.on('data', (d) => {
        text += d.toString('latin1');
        if ((text.match(/HTTP\/1\.1 200/g) || []).length === 2) {
          socket.destroy();
          resolve(text);
        }
      });
      socket.on('error', reject);
      socket.on('close', () => resolve(text));
      socket.write('GET /font/glyphs.bin HTTP/1.1\r\nHost: x\r\n\r\nGET /index.html HTTP/1.1\r\nHost: x\r\n\r\n');
    });
    assert.equal((replies.match(/HTTP\/1\.1 200/g) || []).length, 2, replies);
  });

  it('says in one line that the folder is missing or the port is taken', () => {
    const missing = spawnSync('python3', [script, path.join(work, 'nowhere'), '--port', '0'], { encoding: 'utf8' });
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /^serve\.py: there is no folder .*nowhere.*make web\)\n$/);
    const { port } = new URL(server.url);
    const taken = spawnSync('python3', [script, path.join(work, 'site'), '--port', port], { encoding: 'utf8' });
    assert.equal(taken.status, 1);
    assert.equal(taken.stderr, `serve.py: port ${port} is taken (another server?): choose one with --port N\n`);
    for (const bad of ['99999', '65536', '-1']) {
      const out = spawnSync('python3', [script, path.join(work, 'site'), '--port', bad], { encoding: 'utf8' });
      assert.equal(out.status, 1, bad);
      assert.equal(out.stderr, `serve.py: there is no port ${bad}: choose one from 0 to 65535 (0: any free one)\n`);
    }
  });
});

describe('the compressed copies of the built site', () => {
  it('every text and wasm file has a .br and a .gz of the same bytes, the .gz with no name or time', () => {
    const files = readdirSync(site, { recursive: true }).filter((f) => /\.(html|js|css|webmanifest|txt|svg|bin|wasm)$/.test(f));
    assert.ok(files.includes('sxasm-jspi.wasm') && files.includes('js/teacher.js') && files.includes('sw.js'), files.join(' '));
    for (const file of files) {
      const bytes = readFileSync(path.join(site, file));
      assert.ok(brotliDecompressSync(readFileSync(path.join(site, `${file}.br`))).equals(bytes), `${file}.br`);
      const gz = readFileSync(path.join(site, `${file}.gz`));
      assert.ok(gunzipSync(gz).equals(bytes), `${file}.gz`);
      assert.equal(gz[3] & 0x08, 0, `${file}.gz keeps no name`);
      assert.equal(gz.readUInt32LE(4), 0, `${file}.gz keeps no time`);
    }
  });
});
