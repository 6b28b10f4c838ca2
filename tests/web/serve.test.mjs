// The development server (web/serve.py): only the files inside its folder, no folder
// listings, idle connections closed, and one line when it cannot start.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { root } from './harness.mjs';

const script = path.join(root, 'web/serve.py');

function start(folder, ...extra) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [script, folder, '--port', '0', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
    child.on('error', reject);
    child.stdout.once('data', (chunk) => resolve({ url: chunk.toString().trim(), child }));
  });
}

describe('serve.py', () => {
  let work;
  let server;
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
  });
});
