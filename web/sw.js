// The service worker of the site: keeps every file of the site in a cache named after the
// build, so that after one visit both programs open with no network. A new build has a new
// cache name (and so a new worker): it fills its cache at the visit that finds it, then
// drops the old build's cache.
'use strict';

const Build = '@BUILD@';
const Files = [/* the site's files, filled in by make_worker.py */];
const CacheName = `sx-${Build}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('sx-') && n !== CacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's files from the cache (a page's query, such as ?date=, names the same file);
// anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
