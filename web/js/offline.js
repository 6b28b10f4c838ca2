// The site's service worker (sw.js) keeps every file for the visits without a network; every
// page registers it once it has shown what it came for (a program's page after its first
// screen, the index page once loaded), so the registration never delays that. A browser
// without workers, or a page opened as a file, goes without.
export function keepOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

// The index page has no program: it registers at its load.
if (!document.documentElement.dataset.program) {
  if (document.readyState === 'complete') {
    keepOffline();
  } else {
    window.addEventListener('load', keepOffline, { once: true });
  }
}
