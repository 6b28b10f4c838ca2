// The OK button of the error report box (face at column 35) and the About box (column 30).
#pragma once

#include "platform/platform.hpp"

#include <cstdint>

namespace toolkit {

// What the wait last saw, as the error report box keeps it.
struct OkWaitState {
    std::uint8_t lastKey = 0;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::int32_t mouseButtons = 0;
};

// Waits until 'K' (either case), Left arrow's 75, Enter or Esc is typed, or a left or right
// click (buttons exactly 1 or 2) falls on the button with the face at faceColumn: pixels
// x from (faceColumn - 2) * 8 to (faceColumn + 10) * 8, y from 136 to 152. Resets and shows
// the mouse first and hides it at the end; blocks between polls.
void waitOkButton(int faceColumn, OkWaitState& state);

// Step 1 of the sequence: saves the screen into savedUnderButton and draws the button.
void drawOkButton(int faceColumn, platform::ScreenImage*& savedUnderButton);
// Steps 3-6 after the wait: beep (when SoundOn), pressed look, release look, restore
// savedUnderButton, 100 ms, restore savedScreen.
void confirmOkButton(int faceColumn, platform::ScreenImage*& savedUnderButton,
                     platform::ScreenImage*& savedScreen);

} // namespace toolkit
