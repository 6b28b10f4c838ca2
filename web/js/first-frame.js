// The page's first frame, done around its animation frame rather than all in it: its cells
// are composed and painted into the screen's image while the frame is waited for, once the
// program waits for the first time (the animation frame then puts them on the canvas), and its
// text copy and what the page does after a frame (the words for the screen reader) come in
// the task after it.
import { Columns, Height, Rows, Width } from './layout.js';

// screen: the page's Screen, whose first frame is asked for; run as a microtask, so once the
// program has come to its wait (the screen memory stays as it is until it goes on).
export function composeAhead(screen) {
  if (screen.frameRequested && screen.frames === 0 && screen.memory && screen.view.screen && !document.hidden) {
    screen.compose(performance.now(), false);
    screen.ahead = true;
  }
}

// In the first frame's animation frame: its image, composed ahead, put on the canvas whole;
// false when there is none, or a change came since (then every cell is drawn again).
export function putAhead(screen) {
  const ready = screen.ahead && !screen.composeNeeded && !screen.stale;
  if (ready) {
    screen.copyRect(0, 0, Width, Height);
  } else if (screen.ahead) {
    screen.drawn.fill(-1);
  }
  screen.ahead = false;
  return ready;
}

// After the first frame's draw (now: its moment): until the text copy is written the frame
// counts as asked for still, so that the page is not idle yet.
export function afterFirstFrame(screen, now) {
  screen.frameRequested = true;
  setTimeout(() => {
    screen.frameRequested = false;
    if (screen.composeNeeded) {
      screen.scheduleFrame(); // a change came meanwhile
    }
    screen.updateText(new Uint8Array(screen.memory.buffer, screen.view.screen, Columns * Rows * 2));
    screen.onDrawn(now, true);
  }, 0);
}
