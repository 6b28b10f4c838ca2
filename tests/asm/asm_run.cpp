/*
 * Screen helpers for the assembler tests that read cells back as text for comparison.
 */
#include "asm_run.hpp"

namespace asmtest {

std::string utf8At(const platform::ScreenMemory& screen, int column, int row,
                   std::string_view expectedUtf8) {
    // Bytes of the form 10xxxxxx continue a character, so "ó" has two bytes but counts as one
    // cell.
    int cells = 0;
    for (unsigned char c : expectedUtf8) {
        cells += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return platform::cp437ToUtf8(testsupport::textAt(screen, column, row, cells));
}

bool asksToContinue(const platform::ScreenMemory& screen) {
    return testsupport::textAt(screen, 14, 22, 36) == "DESEAS SEGUIR CON EL PROGRAMA  [S/N]";
}

} // namespace asmtest
