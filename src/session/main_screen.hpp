// What the two programs' main screens have in common: the frame with its fields, the Esc
// button and its flash, the closing question of a result and the unknown-opcode window.
#pragma once

#include "toolkit/colour.hpp"

#include <array>
#include <string_view>

namespace session {

inline constexpr std::string_view EscButtonText = "[Esc] = Salir";

// The content cells of the fields in row 4: the opcode's two, the six flags', the address's
// four.
inline constexpr int FieldRow = 4;
inline constexpr int OpcodeColumn = 12;
inline constexpr std::array<int, 6> FlagColumn = {26, 32, 38, 44, 50, 56};
inline constexpr int AddressColumn = 63;

struct MainFrame {
    std::string_view inputTitle;  // the upper window, rows 1-15
    std::string_view outputTitle; // the lower window, rows 16-24
    bool tabHint;                 // "Tab = Corregir hacia atras" in the bottom line
};

// The two windows, the bottom line, the labelled fields of row 3 (opcode, n i x b p e,
// address), the three pattern boxes and the object-code field of the result area, the Esc
// button and the ENTER box.
void drawMainFrame(const MainFrame& frame);

// How the Esc button's flash ends: its last colours and a pause after the screen is back.
struct EscFlash {
    toolkit::Colour lastFg;
    toolkit::Colour lastBg;
    int pauseAfter;
};
// Lights the Esc button up before the run ends; its tone sounds whatever the sound choice.
void flashEscButton(const EscFlash& flash);

// The clock in the bottom row, at (71,25) in black on light grey, shown from now on.
void startClock();

// "DESEAS SEGUIR CON EL PROGRAMA " under a result; true for S.
bool askToContinue();

// An opcode (or mnemonic) that names no instruction.
void showUnknownOpcode();

} // namespace session
