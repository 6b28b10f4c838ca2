/*
 * Draws an error window over the current screen, waits for Enter and puts the saved screen back,
 * so the caller finds its screen as it was.
 */
#include "asm/messages.hpp"

#include "platform/cp437.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

namespace sxasm {

using platform::operator""_cp;

void showErrorWindow(int left, int top, int right, int bottom, std::initializer_list<TextAt> lines,
                     TextAt prompt) {
    toolkit::hideCursor();
    toolkit::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::drawWindow(left, top, right, bottom, 15, 1, true, 0, ' ', 2, "Mensaje de Error"_cp);
    for (const TextAt& line : lines) {
        toolkit::writeAt(line.column, line.row, 15, 1, line.text);
    }
    // The siren comes before the prompt, so the user is asked for Enter only after it.
    toolkit::siren(3);
    toolkit::writeAt(prompt.column, prompt.row, 15, 1, prompt.text);
    toolkit::waitForEnter();
    toolkit::restoreScreen(saved);
}

} // namespace sxasm
