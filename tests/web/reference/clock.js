// The benchmark's reference for a page that waits for a key: a 720x400 canvas on which a
// 9x16 cursor blinks at the VGA's rate (every 8 frames of 70 Hz) and an 8-cell clock shows the
// seconds. Each change draws only its cells, at the next animation frame.
(() => {
  const FrameMs = 1000 / 70;
  const canvas = document.getElementById('screen');
  const g = canvas.getContext('2d', { alpha: false });
  g.fillStyle = '#0000aa';
  g.fillRect(0, 0, 720, 400);
  g.font = '16px monospace';
  g.textBaseline = 'top';

  function cursor() {
    const frame = Math.floor(performance.now() / FrameMs);
    const on = ((frame >> 3) & 1) === 0;
    requestAnimationFrame(() => {
      g.fillStyle = '#0000aa';
      g.fillRect(9 * 20, 16 * 10, 9, 16);
      if (on) {
        g.fillStyle = '#ffffff';
        g.fillRect(9 * 20, 16 * 10 + 13, 9, 2);
      }
    });
    setTimeout(cursor, (((frame >> 3) + 1) * 8) * FrameMs - performance.now() + 1);
  }

  function clock() {
    const now = new Date();
    const text = now.toTimeString().slice(0, 8);
    requestAnimationFrame(() => {
      g.fillStyle = '#aaaaaa';
      g.fillRect(9 * 70, 16 * 24, 9 * 8, 16);
      g.fillStyle = '#000000';
      for (let k = 0; k < 8; k++) g.fillText(text[k], 9 * (70 + k), 16 * 24);
    });
    setTimeout(clock, 1000 - now.getMilliseconds() + 1);
  }

  cursor();
  clock();
})();
