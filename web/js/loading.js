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

// A file of the page, its response checked.
async function fetchChecked(url) {
  let response;
  try {
    response = await fetch(url);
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

// Compiles the module while it arrives when the server sends it as application/wasm, else
// from its bytes.
export async function compileModule(url) {
  const response = await fetchChecked(url);
  const type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
  try {
    if (type === 'application/wasm') {
      return await WebAssembly.compileStreaming(response);
    }
    return await WebAssembly.compile(await response.arrayBuffer());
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

// The font: 256 glyphs of 16 rows, one byte a row.
export async function loadFont(url) {
  const bytes = new Uint8Array(await (await fetchChecked(url)).arrayBuffer());
  if (bytes.length !== 256 * 16) {
    throw new StartError(`El tipo de letra ${url} está dañado (${bytes.length} bytes, no ${256 * 16}): copie la carpeta entera o vuelva a construirla (make web).`,
      `The font ${url} is damaged (${bytes.length} bytes, not ${256 * 16}): copy the whole folder or build it again (make web).`);
  }
  return bytes;
}

// What the page can load before its code runs: the module's compilation and the font, both
// started at once; errors wait for whoever awaits them.
export function startLoading(name, jspi, fontUrl) {
  if (location.protocol === 'file:') {
    // Nothing loads from a file: js/as-file.js says so.
    const never = new Promise(() => {});
    return { module: never, font: never };
  }
  const loading = { module: compileModule(jspi ? `${name}-jspi.wasm` : `${name}.wasm`), font: loadFont(fontUrl) };
  loading.module.catch(() => {});
  loading.font.catch(() => {});
  return loading;
}

