// The assembler's error windows: one pattern shared by every rejection of a line.
#pragma once

#include <initializer_list>
#include <string_view>

namespace sxasm {

// A text and the cell where it starts.
struct TextAt {
    int column;
    int row;
    std::string_view text;
};

// The prompts that close the error windows.
inline constexpr std::string_view PressEnterToContinue = "PULSE  <ENTER>  PARA  CONTINUAR";
inline constexpr std::string_view EnterContinues = "[Enter] = Continuar";

// Hides the cursor, saves the screen, draws the "Mensaje de Error" window (white on blue,
// shadow, blank fill, double frame) with its lines, sounds the siren, writes the prompt,
// waits for Enter and restores the screen.
void showErrorWindow(int left, int top, int right, int bottom, std::initializer_list<TextAt> lines,
                     TextAt prompt);

} // namespace sxasm
