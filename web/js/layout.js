// The screen's size and place in its frame, as a pure function of the frame's box, the pixel
// ratio and the whole-multiples setting (the page's canvas follows it; Node tests it).
//
// At a whole number of device pixels a font pixel the screen is drawn 1:1, crisp. Between
// whole multiples it is drawn at the next whole multiple and the browser scales the last step
// smoothly, so every font pixel keeps its size within one device pixel. Whole multiples are
// taken wherever the largest one fills at least WholeFill of the room's width or height
// (wholeOnly null, the default), always (true: the sharpest, perhaps smaller), or never
// (false: the screen fills its room). Below one device pixel a font pixel (a room under
// 720x400 device pixels) there is no whole multiple to take. The size and the place are in
// whole device pixels at every pixel ratio.
// The text mode: 80x25 cells of 9x16 pixels.
export const Columns = 80;
export const Rows = 25;
export const CellWidth = 9;
export const CellHeight = 16;
export const Width = Columns * CellWidth;
export const Height = Rows * CellHeight;
export const WholeFill = 0.85;

// The least CSS length that is both a whole number of device pixels and a whole number of the
// layout's 1/64 CSS px (4 px at the ratio 1.25, 2 px at 1.5, 0.5 px at 2).
export function placeStep(ratio) {
  for (let n = 1; n <= 1024; n++) {
    const units = (n * 64) / ratio;
    if (Math.abs(units - Math.round(units)) < 1e-6) {
      return n / ratio;
    }
  }
  return 1 / ratio;
}

// rect: the frame's { left, top, right, bottom } in CSS px. Returns null when there is no room,
// else { scale, multiple, whole, width, height (device px), cssWidth, cssHeight, left, top
// (CSS px from the frame's corner) }.
export function layoutFor(rect, ratio, wholeOnly) {
  // The corner goes on a device pixel of the window that the layout's units (1/64 CSS px)
  // hold exactly, so that nothing moves the canvas off its pixels by a fraction.
  const step = placeStep(ratio);
  const down = (v) => Math.floor(v / step + 1e-6) * step;
  const up = (v) => Math.ceil(v / step - 1e-6) * step;
  const x0 = up(rect.left);
  const y0 = up(rect.top);
  const roomWidth = Math.floor((rect.right - x0) * ratio + 1e-6);
  const roomHeight = Math.floor((rect.bottom - y0) * ratio + 1e-6);
  let scale = Math.min(roomWidth / Width, roomHeight / Height);
  if (!(scale > 0)) {
    return null;
  }
  const largest = Math.floor(scale + 1e-6);
  const fills = largest >= 1 && (Width * largest >= WholeFill * roomWidth || Height * largest >= WholeFill * roomHeight);
  if (largest >= 1 && (wholeOnly === true || (wholeOnly === null && fills))) {
    scale = largest;
  }
  const multiple = Math.max(1, Math.ceil(scale - 1e-6));
  const whole = Math.abs(scale - multiple) < 1e-6;
  const width = whole ? Width * multiple : Math.min(roomWidth, Math.round(Width * scale));
  const height = whole ? Height * multiple : Math.min(roomHeight, Math.round(Height * scale));
  // The layout keeps 1/64 CSS px: rounded up, the canvas covers its last device pixels.
  const css = (device) => Math.ceil((device / ratio) * 64 - 1e-6) / 64;
  return {
    scale, multiple, whole, width, height, cssWidth: css(width), cssHeight: css(height),
    // Centred in the room.
    left: x0 + down((roomWidth - width) / ratio / 2) - rect.left,
    top: y0 + down((roomHeight - height) / ratio / 2) - rect.top,
  };
}
