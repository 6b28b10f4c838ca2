#include "toolkit/okbutton.hpp"

#include "toolkit/mouse.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include "platform/keys.hpp"

namespace toolkit {

namespace {

constexpr int ButtonRow = 19;
constexpr int FaceWidth = 11;
constexpr int TopPixel = 136;
constexpr int BottomPixel = 152;

// 'K' upper-cased is also the second code of the Left arrow.
constexpr std::uint8_t KeyK = 'K';

void drawFace(int faceColumn, int row, Colour fg, Colour bg) {
    drawBoxedText(faceColumn, row, {fg, bg}, std::string_view("           ", FaceWidth), true);
}

void drawLetters(int faceColumn, Colour oFg, Colour oBg, Colour kFg, Colour kBg) {
    writeAt(faceColumn + 4, ButtonRow, {oFg, oBg}, "O");
    writeAt(faceColumn + 5, ButtonRow, {kFg, kBg}, "K");
}

bool confirmingClick(int faceColumn, const OkWaitState& state) {
    // With the face at column 35 this gives x from 264 to 360: from the cell left of the face to
    // the first pixel behind it, both ends included.
    const std::int32_t left = (faceColumn - 2) * 8;
    const std::int32_t right = (faceColumn + 10) * 8;
    return state.mouseX >= left && state.mouseX <= right && state.mouseY >= TopPixel &&
           state.mouseY <= BottomPixel && (state.mouseButtons == 1 || state.mouseButtons == 2);
}

} // namespace

void waitOkButton(int faceColumn, OkWaitState& state) {
    auto& m = platform::machine();
    mouseResetShow();
    for (;;) {
        mouseShow();
        const platform::MouseState mouse = mouseStatus();
        state.mouseX = mouse.x;
        state.mouseY = mouse.y;
        state.mouseButtons = mouse.buttons;
        if (m.keyPressed()) {
            // Left arrow comes as 0 and then 75: the 0 is stored and passed over, and the next
            // round takes the 75 as 'K'.
            state.lastKey = upperKey(readKey());
            if (state.lastKey == KeyK || state.lastKey == platform::key::Enter ||
                state.lastKey == platform::key::Esc) {
                break;
            }
            continue;
        }
        if (confirmingClick(faceColumn, state)) {
            break;
        }
        // Reached only when no key is waiting; after a refused key the loop polls again at once.
        m.waitForInput();
    }
    mouseHide();
}

void drawOkButton(int faceColumn, platform::ScreenImage*& savedUnderButton) {
    saveScreen(savedUnderButton);
    drawFace(faceColumn, ButtonRow, Colour::White, Colour::Green);
    // The letters go on after the face, whose blanks would cover them.
    drawLetters(faceColumn, Colour::White, Colour::Green, Colour::Yellow, Colour::Green);
}

void confirmOkButton(int faceColumn, platform::ScreenImage*& savedUnderButton,
                     platform::ScreenImage*& savedScreen) {
    if (SoundOn) {
        beep(450, 50);
    }
    // Pressed: the colours swap; backgrounds 15 and 14 carry the blink bit.
    drawFace(faceColumn, ButtonRow, Colour::Green, Colour::White);
    drawLetters(faceColumn, Colour::Green, Colour::White, Colour::Green, Colour::Yellow);
    pause(150);
    // Released: the face is drawn one row lower, the letters stay on row 19.
    drawFace(faceColumn, ButtonRow + 1, Colour::White, Colour::Green);
    drawLetters(faceColumn, Colour::White, Colour::Green, Colour::Yellow, Colour::Green);
    pause(50);
    // The newer image goes back first and takes off the button; savedScreen then brings back the
    // older screen.
    restoreScreen(savedUnderButton);
    pause(100);
    restoreScreen(savedScreen);
}

} // namespace toolkit
