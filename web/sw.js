// The service worker of the site: keeps the site's files in a cache named after the build, so
// that after a visit the programs open with no network, and never a mix of two builds.
//
// - Installing, it keeps what the pages open now need (each page's shell and, for a program's
//   page, the build this browser runs) and what the build before had kept; the rest (the
//   other program, another build) comes when first asked for, or in the background once a
//   page has shown its first screen and asks for it (the message 'fill').
// - Every file is fetched past the browser's HTTP cache and checked against its digest in
//   this build: a file of another version (an old copy still fresh in an HTTP cache, a
//   deploy not yet complete) is never kept. If one fails, the install fails, the installed
//   build goes on serving, and the browser tries again at a later visit.
// - A new build's cache, once complete, replaces the old one.
'use strict';

const Build = '@BUILD@';
const Site = /* the site, filled in by make_worker.py */ {};
const CacheName = `sx-${Build}`;
const Scope = new URL(self.registration.scope);

// The site's file a URL names ('index.html' for the folder itself), or null.
function fileOf(url) {
  const u = new URL(url);
  if (u.origin !== Scope.origin || !u.pathname.startsWith(Scope.pathname)) {
    return null;
  }
  const file = decodeURIComponent(u.pathname.slice(Scope.pathname.length));
  return file === '' ? 'index.html' : file;
}

const keyOf = (file) => new URL(file, Scope).href;

const hasJspi = () => typeof WebAssembly === 'object' && typeof WebAssembly.Suspending === 'function' &&
  typeof WebAssembly.promising === 'function';

// What a page of the site loads: its shell and, for a program's page, the build this browser
// runs (?jspi= of its address chooses as the page does).
function filesOf(url) {
  const file = fileOf(url);
  const program = file && Site.programs.find((name) => file === `${name}.html`);
  if (!program) {
    return file ? Site.indexShell : [];
  }
  const asked = new URL(url).searchParams.get('jspi');
  const jspi = asked === '1' || (asked !== '0' && hasJspi());
  return [file, ...Site.programShell, jspi ? `${program}-jspi.wasm` : `${program}.wasm`];
}

// A file of this build from the server. First revalidated (the browser's copy serves when
// the server says it is current); when what comes is not this build's file (an HTTP cache
// that kept an older one), once more straight from the server. Rejects if that is not it
// either.
async function fetchFile(file, priority = 'auto') {
  let failure = null;
  for (const cache of ['no-cache', 'reload']) {
    try {
      const response = await fetch(keyOf(file), { cache, integrity: Site.digests[file], priority });
      if (response.ok) {
        return response;
      }
      failure = new Error(`${file}: the server answered ${response.status}`);
    } catch (e) {
      failure = e;
    }
  }
  throw failure;
}

async function keep(cache, file, priority) {
  if (!(await cache.match(keyOf(file)))) {
    await cache.put(keyOf(file), await fetchFile(file, priority));
  }
}

async function install() {
  const wanted = new Set();
  for (const client of await self.clients.matchAll({ type: 'window', includeUncontrolled: true })) {
    filesOf(client.url).forEach((file) => wanted.add(file));
  }
  for (const name of await caches.keys()) {
    if (name.startsWith('sx-') && name !== CacheName) {
      for (const request of await (await caches.open(name)).keys()) {
        const file = fileOf(request.url);
        if (file in Site.digests) {
          wanted.add(file);
        }
      }
    }
  }
  if (wanted.size === 0) {
    Site.indexShell.forEach((file) => wanted.add(file));
  }
  const cache = await caches.open(CacheName);
  try {
    await Promise.all([...wanted].map((file) => keep(cache, file)));
  } catch (e) {
    await caches.delete(CacheName);
    throw e;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('sx-') && n !== CacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// After a page's first screen: the index page's and every program's files for this browser,
// one at a time and at low priority, unless the browser asks to save data.
async function fill(pageUrl) {
  if (self.navigator.connection && self.navigator.connection.saveData) {
    return;
  }
  const cache = await caches.open(CacheName);
  const query = new URL(pageUrl).search;
  const pages = [keyOf('index.html'), ...Site.programs.map((name) => `${keyOf(`${name}.html`)}${query}`)];
  for (const file of new Set(pages.flatMap(filesOf))) {
    await keep(cache, file, 'low');
  }
}

self.addEventListener('message', (event) => {
  if (event.data === 'fill' && event.source && event.source.url) {
    event.waitUntil(fill(event.source.url).catch(() => {}));
  }
});

// The site's files from the cache (a page's query, such as ?date=, names the same file); one
// not kept yet from the server, checked, and kept. Anything else from the network.
async function answer(request, file) {
  const cache = await caches.open(CacheName);
  const kept = await cache.match(keyOf(file));
  if (kept) {
    return kept;
  }
  let response;
  try {
    response = await fetchFile(file);
  } catch {
    // Not this build's file: the server holds another build by now, which the browser is
    // asked to look for; the page gets what the server has.
    self.registration.update().catch(() => {});
    return fetch(request);
  }
  await cache.put(keyOf(file), response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const file = request.method === 'GET' ? fileOf(request.url) : null;
  if (file !== null && file in Site.digests) {
    event.respondWith(answer(request, file));
  }
});
