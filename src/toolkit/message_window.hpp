// The error-window pattern of both programs: a modal window that explains a rejected input.
#pragma once

#include <initializer_list>
#include <string_view>

namespace toolkit {

// A text and the cell where it starts.
struct TextAt {
    int column;
    int row;
    std::string_view text;
};

// The prompt that closes most error windows (two blanks between the words).
inline constexpr std::string_view PressEnterToContinue = "PULSE  <ENTER>  PARA  CONTINUAR";
inline constexpr std::string_view DefaultErrorTitle = "Mensaje de Error";

// Hides the cursor, saves the screen, draws a window with the title (white on blue, shadow,
// blank fill, double frame) and its lines, sounds the siren with 3 sweeps, writes the prompt,
// waits for Enter and restores the screen.
void showErrorWindow(int left, int top, int right, int bottom, std::initializer_list<TextAt> lines,
                     TextAt prompt, std::string_view title = DefaultErrorTitle);

} // namespace toolkit
