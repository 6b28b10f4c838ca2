// The benchmark's reference for the first frame: one script paints one 720x400 canvas frame
// of 80x25 text cells at the first animation frame and notes its moment (firstFrame).
(() => {
  const canvas = document.getElementById('screen');
  const g = canvas.getContext('2d', { alpha: false });
  requestAnimationFrame(() => {
    const now = performance.now();
    g.fillStyle = '#0000aa';
    g.fillRect(0, 0, 720, 400);
    g.font = '16px monospace';
    g.textBaseline = 'top';
    g.fillStyle = '#ffffff';
    const line = 'SIC/XE 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ;:.,-+*/';
    for (let row = 0; row < 25; row++) {
      for (let column = 0; column < 80; column++) g.fillText(line[(row + column) % line.length], 9 * column, 16 * row);
    }
    window.firstFrame = now;
  });
})();
