// Line capture: the capture window, the split of the line into mnemonic and operand with the
// "Automata en Operación" animation, and the analysis of the operand by mnemonic class.
#pragma once

#include "model/rules.hpp"
#include "platform/cp437.hpp"

#include <string>
#include <string_view>

namespace sxasm {

// The markers an operand that the analysis refused becomes: Shade for formats 1, 3 and 4;
// for format 2 NoRegisterForm when its registers or its count do not fit, and
// CommaForOneRegister when CLEAR or TIXR is given a comma.
inline constexpr std::string_view Shade = platform::Cp<"▓▓▓▓">;
inline constexpr std::string_view NoRegisterForm = ",";
inline constexpr std::string_view CommaForOneRegister = ",,";

// The characters of the line's words: 0-9 and A-F, and 0-9 and A-Z (upper case only).
constexpr bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
constexpr bool isDigitOrLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// What a capture hands to the main loop.
struct CapturedLine {
    std::string mnemonic;
    // The normalised operand, or one of the markers above, or empty.
    std::string operand;
    // The address analysis of this line wrote the flags (they are this line's own).
    bool flagsProduced = false;
    // Esc on an empty editor.
    bool exitRequested = false;
};

// Opens the capture window, reads one line (F1 or ';' on it open the instruction-set pages),
// splits and analyses it. The caller saves and restores the screen around the call. The
// flags start as code 0 and keep the values of the last line whose operand went through
// the address analysis.
void captureLine(std::string& line, model::Flags& flags, CapturedLine& captured, bool soundChoice);

// Steps after the split: the dispatch on the class of the mnemonic and the operand rules.
// mnemonic and operand are the two words without blanks, in upper case.
void analyseOperand(std::string& mnemonic, std::string& operand, model::Flags& flags,
                    bool& flagsProduced);

// The animation on a word padded with blanks: it plays while the trailing blanks are
// consumed and leaves the word alone. toneLength bounds the tones (sound on).
void runAutomaton(std::string& text, int toneLength, bool soundChoice);

} // namespace sxasm
