// The site's service worker (sw.js) keeps every file for the visits without a network; every
// page registers it. A browser without workers, or a page opened as a file, goes without.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
