// The join of the page's modules (web/make_bundle.py): a start file and the later parts, which
// take what they share from the start (one instance of each module, run once), the same bytes
// on every build, no module of the sources left on its own in the site, and a build stopped
// when the list of modules or of joined files is wrong.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { root } from './harness.mjs';

// A page's modules in small: the entry imports js/box.js statically and js/later.js (which
// imports js/box.js too) and js/alone.js (which imports nothing) dynamically.
const Sources = {
  'main.js': "import { box } from './js/box.js';\nbox.start = true;\nglobalThis.joined = { box, later: import('./js/later.js'), alone: import('./js/alone.js') };\n",
  'js/box.js': 'globalThis.boxRuns = (globalThis.boxRuns ?? 0) + 1;\nexport const box = {};\n',
  'js/later.js': "import { box } from './box.js';\nexport const sameBox = (other) => other === box && box.start === true;\n",
  'js/alone.js': 'export const alone = 42;\n',
};
const Modules = ['main.js', 'js/box.js', 'js/later.js', 'js/alone.js'];
const Joined = ['js/alone.js', 'js/later.js', 'main.js'];

const filesIn = (dir) => readdirSync(dir, { recursive: true, withFileTypes: true }).filter((e) => e.isFile())
  .map((e) => path.relative(dir, path.join(e.parentPath ?? e.path, e.name))).sort();

describe('the join of the page\'s modules', () => {
  let work;
  const join = (site, { modules = Modules, later = ['js/alone.js', 'js/later.js'] } = {}) => spawnSync('python3',
    [path.join(root, 'web/make_bundle.py'), 'esbuild', site, '--start', 'main.js', '--later', ...later, '--modules', ...modules],
    { cwd: path.join(work, 'src'), encoding: 'utf8' });
  before(() => {
    work = mkdtempSync(path.join(os.tmpdir(), 'sx-join-'));
    for (const [name, text] of Object.entries(Sources)) {
      mkdirSync(path.dirname(path.join(work, 'src', name)), { recursive: true });
      writeFileSync(path.join(work, 'src', name), text);
    }
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  it('writes the start and each later part, which share the start\'s modules; again the same bytes', async () => {
    const site = path.join(work, 'site');
    mkdirSync(path.join(site, 'js'), { recursive: true });
    // What a build before the join left: the modules on their own, compressed copies too.
    for (const stale of ['js/box.js', 'js/box.js.br', 'js/box.js.gz']) writeFileSync(path.join(site, stale), 'old');
    const run = join(site);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(filesIn(site), Joined, 'no module on its own, no shared chunk');
    const again = path.join(work, 'again');
    assert.equal(join(again).status, 0);
    for (const file of Joined) assert.ok(readFileSync(path.join(site, file)).equals(readFileSync(path.join(again, file))), file);
    // V8 takes the compile hint only as the file's first line, and only the start needs it.
    for (const file of Joined) assert.equal(readFileSync(path.join(site, file), 'utf8').startsWith('//# allFunctionsCalledOnLoad\n'), file === 'main.js', file);
    writeFileSync(path.join(site, 'package.json'), '{"type": "module"}');
    await import(pathToFileURL(path.join(site, 'main.js')).href);
    const { box, later, alone } = globalThis.joined;
    assert.equal((await later).sameBox(box), true, 'the later part has the start\'s box');
    assert.equal((await alone).alone, 42);
    assert.equal(globalThis.boxRuns, 1, 'js/box.js ran once');
  });

  it('stops the build when a list is wrong', () => {
    for (const [what, options, words] of [
      ['a module imported but not listed', { modules: Modules.filter((m) => m !== 'js/box.js') }, /imported but not in the list of the page's modules.*js\/box\.js/],
      ['a module listed but imported by none', { modules: [...Modules, 'js/none.js'] }, /in the list of the page's modules but imported by none: js\/none\.js/],
      ['a joined file not named', { later: ['js/later.js'] }, /the join wrote main\.js and \['js\/alone\.js', 'js\/later\.js'\], but web\/CMakeLists\.txt names/],
    ]) {
      if (what === 'a module listed but imported by none') writeFileSync(path.join(work, 'src', 'js/none.js'), 'export {};\n');
      const run = join(path.join(work, 'refused'), options);
      assert.notEqual(run.status, 0, what);
      assert.match(run.stderr, words, what);
    }
  });
});
