#include "runtime/errorbox.hpp"

#include "toolkit/okbutton.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

namespace runtime {

namespace {

constexpr int ButtonFace = 35;

} // namespace

void ErrorBox::init() {
    lastKey = 0;
    toolkit::setAlertColours();
}

void ErrorBox::waitOk() {
    toolkit::OkWaitState state{lastKey, mouseX, mouseY, mouseButtons};
    toolkit::waitOkButton(ButtonFace, state);
    lastKey = state.lastKey;
    mouseX = state.mouseX;
    mouseY = state.mouseY;
    mouseButtons = state.mouseButtons;
}

void ErrorBox::showError(int code, int sweeps) {
    const toolkit::ColourPair colours = toolkit::AlertColours;
    toolkit::hideCursor();
    toolkit::saveScreen(savedScreen);
    toolkit::drawWindow({11, 10, 71, 20}, {colours}, " MENSAJE DE ERROR ");
    for (const auto& line : errorLines(code)) {
        toolkit::writeAt(line.column, line.row, colours, line.text);
    }
    if (toolkit::SoundOn) {
        toolkit::siren(sweeps);
    }
    toolkit::drawOkButton(ButtonFace, savedUnderButton);
    waitOk();
    toolkit::confirmOkButton(ButtonFace, savedUnderButton, savedScreen);
}

} // namespace runtime
