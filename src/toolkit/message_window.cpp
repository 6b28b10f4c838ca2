#include "toolkit/message_window.hpp"

#include "platform/keys.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

namespace toolkit {

namespace {

constexpr Colour TextFg = Colour::White;
constexpr Colour TextBg = Colour::Blue;
constexpr int SirenSweeps = 3;

void waitForClosingKey(const ErrorWindow& window) {
    if (window.closedBy == ClosedBy::Enter && window.help == nullptr) {
        waitForEnter();
        return;
    }
    // F1 arrives as 0 and then its scan code; the 0 matches nothing and the loop reads on. The
    // help returns into this loop, so the window still needs its closing key.
    for (;;) {
        const std::uint8_t key = upperKey(readKey());
        if (window.help != nullptr && key == platform::scan::F1) {
            window.help();
        } else if (key == platform::key::Enter ||
                   (window.closedBy == ClosedBy::EnterOrEsc && key == platform::key::Esc)) {
            return;
        }
    }
}

} // namespace

void showErrorWindow(const ErrorWindow& window) {
    hideCursor();
    ScreenImage* saved = nullptr;
    saveScreen(saved);
    if (window.setsConsoleColours) {
        setColours(Colour::White, Colour::Black);
    }
    drawWindow(window.frame, {{TextFg, TextBg}}, window.title);
    if (window.setsConsoleColours) {
        setColours(TextFg, TextBg);
    }
    for (const TextAt& line : window.lines) {
        writeAt(line.column, line.row, {TextFg, TextBg}, line.text);
    }
    if (window.siren) {
        siren(SirenSweeps);
    }
    writeAt(window.closing.column, window.closing.row, {TextFg, TextBg}, window.closing.text);
    waitForClosingKey(window);
    if (window.setsConsoleColours) {
        setColours(Colour::White, Colour::Black);
    }
    restoreScreen(saved);
}

} // namespace toolkit
