// Help books, the About box, the bibliography page and the analysing animation.
#pragma once

#include "model/program.hpp"
#include "toolkit/sound.hpp"

namespace help {

using toolkit::ColourPair;
// Colours of every help page: 0 on 7 on a monochrome display, 0 on 3 otherwise.
extern ColourPair HelpColours;
// The help screens' start-up: break off, HelpColours for the display kind.
void helpStartup();
// Puts this layer's state back to what a fresh run starts with.
void resetState();

// The About box of the program, until its OK button is confirmed.
void showAbout(model::Program program);
// The calculator's analysing spinner with its random tones.
void showAnalyzing();

// The books; each returns when the user leaves with Esc and restores the screen it found.
void instructionSetHelp(); // sxasm
void opcodeTableHelp();    // sxcalc, F1 in the opcode field
void addressingModeHelp(); // sxcalc, F1 while a flag is entered

} // namespace help
