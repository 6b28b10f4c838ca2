// The benchmark's floor for a program's first frame: the program's own page (its HTML, style
// sheet and font; bench-pages.mjs makes floor-NAME.html from NAME.html) with this one script
// in place of the page's modules. It instantiates the real module (the JSPI build, compiled
// while it arrives from the moment the HTML asked for it, as the page does; the font fetched
// from then too), then,
// at the next animation frame, draws one 720x400 frame of 80x25 cells in the page's font with
// one putImageData.
const name = document.documentElement.dataset.program;
const [module, font] = await Promise.all([
  window.floorModule ?? WebAssembly.compileStreaming(fetch(`${name}-jspi.wasm`)),
  window.floorFont ?? fetch('font/cp437-8x16.bin').then((r) => r.arrayBuffer()),
]);
// Every import a function that does nothing: the module is instantiated, not run.
const imports = {};
for (const { module: from, name: imported, kind } of WebAssembly.Module.imports(module)) {
  imports[from] ??= {};
  if (kind === 'function') imports[from][imported] = () => 0;
}
await WebAssembly.instantiate(module, imports);
const glyphs = new Uint8Array(font);
requestAnimationFrame(() => {
  const g = document.getElementById('screen').getContext('2d', { alpha: false });
  const image = g.createImageData(720, 400);
  const pixels = new Uint32Array(image.data.buffer);
  const line = 'SIC/XE 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ;:.,-+*/';
  const fg = 0xffffffff;
  const bg = 0xffaa0000; // VGA blue, as little-endian RGBA
  for (let row = 0; row < 25; row++) {
    for (let column = 0; column < 80; column++) {
      const ch = line.charCodeAt((row + column) % line.length);
      for (let y = 0; y < 16; y++) {
        const bits = glyphs[ch * 16 + y] << 1;
        const p = (row * 16 + y) * 720 + column * 9;
        for (let x = 0; x < 9; x++) pixels[p + x] = (bits >> (8 - x)) & 1 ? fg : bg;
      }
    }
  }
  g.putImageData(image, 0, 0);
});
