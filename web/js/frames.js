// The VGA's 70 Hz frame counter of its 720x400 text mode, which the cursor and blinking text
// follow: the cursor shows for 8 frames and hides for 8, blinking text for 16 and 16.
export const FrameMs = 1000 / 70;
export const CursorFrames = 8;
export const TextFrames = 16;

// The frame of a moment of performance.now(), and whether the cursor and blinking text show in it.
export const frameAt = (now) => Math.floor(now / FrameMs);
export const cursorShows = (frame) => (Math.floor(frame / CursorFrames) & 1) === 0;
export const blinkingTextShows = (frame) => (Math.floor(frame / TextFrames) & 1) === 0;
