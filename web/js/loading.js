// Loading the page's program before it runs: the module compiled while its bytes arrive, the
// font read, each response checked; and StartError, the words the page shows when it cannot
// start (in Spanish and in English).

// Words for the person at the page: Spanish, then English.
export class StartError extends Error {
  constructor(spanish, english) {
    super(`${spanish}\n${english}`);
    this.spanish = spanish;
    this.english = english;
  }
}

// A file of the page, its response checked (pending: its fetch, if begun already).
async function fetchChecked(url, pending = fetch(url)) {
  let response;
  try {
    response = await pending;
  } catch (e) {
    throw new StartError(`No se pudo leer ${url} (${e.message}): compruebe que el servidor sigue en marcha y vuelva a cargar la página.`,
      `${url} could not be read (${e.message}): check that the server still runs and reload the page.`);
  }
  if (!response.ok) {
    throw new StartError(`Falta ${url} (el servidor respondió ${response.status}): copie la carpeta entera o vuelva a construirla (make web).`,
      `${url} is missing (the server answered ${response.status}): copy the whole folder or build it again (make web).`);
  }
  return response;
}

const forbidsWasm = (e) => /Content.Security.Policy|wasm-unsafe-eval|unsafe-eval|wasm-eval/i.test(String(e && e.message));

// The module's fetch and its compilation while it arrives (null: the server's answer was no
// file), begun at once.
function beginModule(url) {
  const response = fetch(url);
  const module = response.then((r) => (r.ok ? WebAssembly.compileStreaming(r) : null));
  response.catch(() => {});
  module.catch(() => {});
  return { url, response, module };
}

// The module, compiled while it arrives when the server sends it as application/wasm, else
// from its bytes. early: the compilation the page's inline script began as the page arrived
// ({ url, response, module }, as beginModule), taken over when it is of this build.
export async function compileModule(url, early = null) {
  const begun = early && early.url === url ? early : beginModule(url);
  const response = await fetchChecked(url, begun.response);
  const type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
  try {
    if (type === 'application/wasm') {
      return await begun.module;
    }
    // The streaming compilation refused the type: the bytes, read again if it read them.
    const bytes = response.bodyUsed ? await (await fetchChecked(url)).arrayBuffer() : await response.arrayBuffer();
    return await WebAssembly.compile(bytes);
  } catch (e) {
    if (forbidsWasm(e)) {
      throw new StartError(`La Content-Security-Policy de la página no permite WebAssembly: añada 'wasm-unsafe-eval' a su directiva script-src.`,
        `The page's Content-Security-Policy forbids WebAssembly: add 'wasm-unsafe-eval' to its script-src directive.`);
    }
    const sent = type === 'application/wasm' ? '' : ` (llegó como ${type || 'sin tipo'})`;
    const sentEn = type === 'application/wasm' ? '' : ` (it came as ${type || 'no type'})`;
    throw new StartError(`${url} está dañado${sent}: no es un módulo WebAssembly válido (${e.message}). Copie la carpeta entera o vuelva a construirla (make web).`,
      `${url} is damaged${sentEn}: it is not a valid WebAssembly module (${e.message}). Copy the whole folder or build it again (make web).`);
  }
}

// The font: 256 glyphs of 16 rows, one byte a row. early: its fetch and read the page's inline
// script began ({ url, response, bytes }), taken over when it is of this file.
export async function loadFont(url, early = null) {
  const begun = early && early.url === url ? early : null;
  const response = await fetchChecked(url, begun ? begun.response : undefined);
  const bytes = new Uint8Array(begun ? await begun.bytes : await response.arrayBuffer());
  if (bytes.length !== 256 * 16) {
    throw new StartError(`El tipo de letra ${url} está dañado (${bytes.length} bytes, no ${256 * 16}): copie la carpeta entera o vuelva a construirla (make web).`,
      `The font ${url} is damaged (${bytes.length} bytes, not ${256 * 16}): copy the whole folder or build it again (make web).`);
  }
  return bytes;
}

// What the page can load before its code runs: the module's compilation (early: as
// compileModule) and the font, both started at once; errors wait for whoever awaits them.
export function startLoading(name, jspi, fontUrl, early = null) {
  if (location.protocol === 'file:') {
    // Nothing loads from a file: js/as-file.js says so.
    const never = new Promise(() => {});
    return { module: never, font: never };
  }
  const loading = { module: compileModule(jspi ? `${name}-jspi.wasm` : `${name}.wasm`, early), font: loadFont(fontUrl, early && early.font) };
  loading.module.catch(() => {});
  loading.font.catch(() => {});
  return loading;
}

