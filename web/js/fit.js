// The screen's canvas placed and sized in its frame as layoutFor decides (wholeOnly true,
// false or null: whole multiples where they nearly fill the room).
import { layoutFor } from './layout.js';

// Returns the layout with the pixel ratio and the frame's rectangle, or null when there is no
// room (or the page is hidden, not laid out): then nothing shows until there is some.
export function placeCanvas(canvas, wholeOnly) {
  const ratio = window.devicePixelRatio || 1;
  const frame = canvas.parentElement.getBoundingClientRect();
  const fitted = layoutFor(frame, ratio, wholeOnly);
  const style = canvas.style;
  if (!fitted) {
    style.width = '0px';
    style.height = '0px';
    return null;
  }
  style.width = `${fitted.cssWidth}px`;
  style.height = `${fitted.cssHeight}px`;
  style.left = `${fitted.left}px`;
  style.top = `${fitted.top}px`;
  style.imageRendering = fitted.whole ? 'pixelated' : 'auto';
  return { ...fitted, ratio, frame: [frame.left, frame.top, frame.width, frame.height] };
}
