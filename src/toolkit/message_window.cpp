#include "toolkit/message_window.hpp"

#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

namespace toolkit {

void showErrorWindow(int left, int top, int right, int bottom, std::initializer_list<TextAt> lines,
                     TextAt prompt, std::string_view title) {
    hideCursor();
    ScreenImage* saved = nullptr;
    saveScreen(saved);
    drawWindow(left, top, right, bottom, 15, 1, true, 0, ' ', 2, title);
    for (const TextAt& line : lines) {
        writeAt(line.column, line.row, 15, 1, line.text);
    }
    siren(3);
    writeAt(prompt.column, prompt.row, 15, 1, prompt.text);
    waitForEnter();
    restoreScreen(saved);
}

} // namespace toolkit
