// The page's pure rules, in Node: the screen's fit (layoutFor) over the pixel ratios and the
// window widths the browser tests use, the classes the visible viewport gives the page, and
// the part of the screen the magnified view shows.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { Height, WholeFill, Width, layoutFor } from '../../web/js/layout.js';
import { classesFor } from '../../web/js/viewport.js';
import { MinCell, regionFor } from '../../web/js/zoom.js';

const Ratios = [1, 1.25, 1.5, 1.75, 2, 3];
// Frames as the page gives them: the window's width less the page's padding, and a height.
const Frames = [[320, 178], [360, 200], [390, 592], [412, 229], [600, 400], [640, 300], [1000, 524.77],
  [1366, 650], [1600, 780], [1904, 977.66], [3840, 2040]];
const onDevicePixel = (v, ratio) => Math.abs(v * ratio - Math.round(v * ratio)) <= ratio / 64 + 1e-9;

describe('layoutFor', () => {
  it('fits the screen inside its frame on whole device pixels, whole where a multiple fills 85 % of it', () => {
    const wrong = [];
    for (const ratio of Ratios) {
      for (const [w, h] of Frames) {
        for (const left of [8, 8.4]) {
          // 8 and 48 are on the device pixels the layout holds at every ratio here, 8.4 is not.
          const rect = { left, top: 48, right: left + w, bottom: 48 + h };
          for (const wholeOnly of [null, true, false]) {
            const at = `${w}x${h}+${left} at ${ratio}, wholeOnly ${wholeOnly}`;
            const l = layoutFor(rect, ratio, wholeOnly);
            const x = rect.left + l.left;
            const y = rect.top + l.top;
            // (the size rounded up to the layout's 1/64 CSS px covers its last device pixel)
            if (x < rect.left || y < rect.top || x + l.cssWidth > rect.right + 1 / 64 || y + l.cssHeight > rect.bottom + 1 / 64) wrong.push(`${at}: leaves its frame`);
            for (const v of [x, y]) if (!onDevicePixel(v, ratio)) wrong.push(`${at}: corner ${v} off the device pixels`);
            if (Math.abs(l.width * Height - l.height * Width) > Width) wrong.push(`${at}: ${l.width}x${l.height} is not 9:5`);
            if (l.multiple !== Math.max(1, Math.ceil(l.scale - 1e-6))) wrong.push(`${at}: drawn at ${l.multiple} for ${l.scale}`);
            if (left !== 8) continue;
            const roomW = Math.floor(w * ratio + 1e-6);
            const roomH = Math.floor(h * ratio + 1e-6);
            const largest = Math.floor(Math.min(roomW / Width, roomH / Height) + 1e-6);
            const fills = largest >= 1 && (largest * Width >= WholeFill * roomW || largest * Height >= WholeFill * roomH);
            const exact = Math.abs(Math.min(roomW / Width, roomH / Height) - largest) < 1e-6;
            const whole = largest >= 1 && (exact || wholeOnly === true || (wholeOnly === null && fills));
            if (whole !== l.whole) wrong.push(`${at}: whole ${l.whole} at scale ${l.scale}`);
            if (whole && l.multiple !== largest) wrong.push(`${at}: whole at ${l.multiple}, ${largest} fits`);
            // Not whole: it fills the frame's width or height (less the few px of the corner).
            if (!l.whole && roomW - l.width > 5 * ratio && roomH - l.height > 5 * ratio) wrong.push(`${at}: ${l.width}x${l.height} does not fill ${roomW}x${roomH}`);
          }
        }
      }
    }
    assert.deepEqual(wrong, []);
  });

  it('large screens start sharp, a laptop between multiples stays smooth, no room gives none', () => {
    for (const [w, h, ratio, scale] of [[1584, 780, 1, 1.95], [1600 - 16, 900 - 100, 1, 2], [3824, 2060, 1, 5], [1904, 980, 2, 4.9],
      [1350, 650, 1, 1.625], [1000, 524, 1, 1.31]]) {
      const l = layoutFor({ left: 8, top: 0, right: 8 + w, bottom: h }, ratio, null);
      assert.ok(Math.abs(l.scale - scale) < 0.01, `${w}x${h} at ${ratio}: scale ${l.scale}, ${scale} expected`);
      assert.equal(l.whole, Number.isInteger(scale), `${w}x${h} at ${ratio}`);
    }
    assert.equal(layoutFor({ left: 0, top: 0, right: 0, bottom: 0 }, 2, null), null);
  });
});

describe('the visible viewport', () => {
  it('gives an upright phone keys under the screen with its keyboard open or closed', () => {
    for (const [view, device, expected] of [
      [[360, 740], [360, 740], { upright: true, short: false, tiny: false, sideways: false }],
      [[360, 350], [360, 740], { upright: true, short: true, tiny: false, sideways: false }],
      [[320, 300], [320, 568], { upright: true, short: true, tiny: true, sideways: false }],
      [[412, 400], [412, 915], { upright: true, short: true, tiny: false, sideways: false }],
      [[740, 360], [740, 360], { upright: false, short: true, tiny: false, sideways: true }],
      [[1000, 700], [1920, 1080], { upright: false, short: false, tiny: false, sideways: false }],
      [[640, 400], [1920, 1080], { upright: false, short: true, tiny: false, sideways: true }],
      [[500, 400], [1920, 1080], { upright: false, short: true, tiny: false, sideways: false }],
    ]) {
      const size = ([width, height]) => ({ width, height });
      assert.deepEqual(classesFor(size(view), size(device)), expected, `${view} on ${device}`);
    }
  });
});

describe('the magnified view', () => {
  it('shows the window being worked on, or the cursor, with room on its far side', () => {
    const Box = (top, left, bottom, right) => ({ top, left, bottom, right });
    for (const [focus, cursor, columns, rows, expected] of [
      [Box(4, 9, 7, 45), null, 48, 9, { row: 2, column: 4 }], // a question window: centred
      [Box(8, 4, 18, 75), { row: 12, column: 40 }, 43, 13, { row: 7, column: 4 }], // wider: from its start
      [Box(8, 4, 18, 75), { row: 12, column: 70 }, 43, 13, { row: 7, column: 34 }], // moved on with the cursor
      [null, { row: 24, column: 79 }, 48, 9, { row: 16, column: 32 }], // the cursor alone, at the corner
      [null, null, 80, 25, { row: 0, column: 0 }],
    ]) {
      const region = regionFor(focus, cursor, columns, rows);
      assert.deepEqual({ row: region.row, column: region.column }, expected, JSON.stringify({ focus, cursor }));
    }
    assert.ok(MinCell >= 7);
  });
});
