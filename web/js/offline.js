// The site's service worker (sw.js) keeps the site's files for the visits without a network;
// every page registers it once it has shown what it came for (a program's page after its
// first screen, the index page once loaded), so the registration never delays that, and then
// asks it to fetch the rest of the site in the background. A page opened as a file goes
// without; a browser that refuses the worker (a policy, a page served by plain http from
// another machine) is named under the page: the site will not work offline.
export function keepOffline() {
  if (location.protocol === 'file:') {
    return;
  }
  if (!('serviceWorker' in navigator)) {
    if (!window.isSecureContext) {
      say('Esta página llegó por http desde otro equipo: sin https el sitio no funcionará sin conexión.',
        'This page came over plain http from another machine: without https the site will not work offline.');
    }
    return;
  }
  let registered;
  try {
    registered = navigator.serviceWorker.register(workerUrl());
  } catch (e) {
    registered = Promise.reject(e);
  }
  registered.then(() => navigator.serviceWorker.ready).then((registration) => {
    registration.active.postMessage('fill');
  }, (e) => {
    say(`El navegador no dejó registrar el service worker del sitio (${e.name}): el sitio no funcionará sin conexión.`,
      `The browser did not let the page register the site's service worker (${e.name}): the site will not work offline.`);
  });
}

// Under a policy that requires Trusted Types for scripts, the worker's address goes through
// one that allows this one file only (if the policy lets the page make it).
function workerUrl() {
  if (window.trustedTypes && window.trustedTypes.createPolicy) {
    try {
      return window.trustedTypes.createPolicy('sx-worker', { createScriptURL: (url) => (url === 'sw.js' ? url : null) }).createScriptURL('sw.js');
    } catch {
      // no policy of ours: the plain address, which such a page refuses
    }
  }
  return 'sw.js';
}

// A notice under a program's screen, or at the end of the index page.
function say(spanish, english) {
  const status = document.getElementById('status');
  const line = document.createElement(status ? 'span' : 'p');
  line.className = status ? 'notice' : 'small';
  line.textContent = `${spanish}\n${english}`;
  (status || document.querySelector('main') || document.body).append(line);
}

// The index page has no program: it registers at its load.
if (!document.documentElement.dataset.program) {
  if (document.readyState === 'complete') {
    keepOffline();
  } else {
    window.addEventListener('load', keepOffline, { once: true });
  }
}
