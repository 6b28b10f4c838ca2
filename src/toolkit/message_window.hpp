// The error-window pattern of both programs: a modal window that explains a rejected input.
// Every error window is a constant ErrorWindow, and showErrorWindow shows any of them.
#pragma once

#include "toolkit/window.hpp"

#include <array>
#include <cstddef>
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

// The keys that close an error window.
enum class ClosedBy { Enter, EnterOrEsc };

inline constexpr std::size_t ErrorWindowLines = 5;

struct ErrorWindow {
    Rectangle frame;
    // The message lines in drawing order; the unused ones have no text.
    std::array<TextAt, ErrorWindowLines> lines;
    TextAt closing;
    ClosedBy closedBy = ClosedBy::Enter;
    // Opened by F1 (or ';') while the window waits for its closing key.
    void (*help)() = nullptr;
    bool siren = true;
    std::string_view title = DefaultErrorTitle;
    // The console colours follow the window: 15 on 1 while it is open, 15 on 0 after it.
    bool setsConsoleColours = false;
};

// Hides the cursor, saves the screen, draws the window with its title (white on blue, shadow,
// blank fill, double frame) and its lines, sounds the siren with 3 sweeps, writes the closing
// line, waits for a closing key and restores the screen.
void showErrorWindow(const ErrorWindow& window);

} // namespace toolkit
