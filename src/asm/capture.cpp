#include "asm/capture.hpp"

#include "asm/windows.hpp"
#include "help/help.hpp"
#include "model/convert.hpp"
#include "model/tables.hpp"
#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "session/main_screen.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <string_view>

namespace sxasm {

using toolkit::Colour;

using platform::operator""_cp;

namespace {

// Width of the edit field and of both padded words, and the 100% mark of the animation, so these
// change together.
constexpr int WordWidth = 15;
constexpr int MnemonicToneLength = 250;
constexpr int OperandToneLength = 450;

// Replaces the operand by a marker. (Appending to the emptied text, rather than assigning,
// keeps GCC 12 from a false -Wrestrict warning on the inlined copy.)
void setMarker(std::string& operand, std::string_view marker) {
    operand.clear();
    operand.append(marker);
}

// The digit of a register named by one letter, or '\0'.
char letterRegisterDigit(char c) {
    return model::registerDigit(std::string_view(&c, 1));
}

// Resets e to '0' as well, so format4Step has to run after this call or a request for format 4
// would be lost.
void setModeFlags(model::Flags& flags, char n, char i, char x) {
    flags.n = n;
    flags.i = i;
    flags.x = x;
    flags.b = '0';
    flags.p = '0';
    flags.e = '0';
}

// A leading "+" asks for format 4: it becomes e = 1 and leaves the mnemonic. A plain or an
// indexed operand then takes n = i = 1, since n = i = 0 is the SIC form, which has no
// format 4; immediate and indirect keep their n and i.
void format4Step(std::string& mnemonic, model::Flags& flags, bool& flagsProduced) {
    if (!mnemonic.empty() && mnemonic.front() == '+') {
        flags.e = '1';
        if (flags.n == '0' && flags.i == '0') {
            flags.n = '1';
            flags.i = '1';
        }
        mnemonic.erase(0, 1);
    } else {
        flags.e = '0';
    }
    flagsProduced = true;
}

// «hhh,X»: the suffix goes, x = 1; a prefix in front stays for the main loop to report.
void indexedRule(std::string& mnemonic, std::string& operand, model::Flags& flags,
                 bool& flagsProduced) {
    // Needs at least two characters, which endsIndexed has checked: "1000,X" becomes "1000". What
    // is left is not tested for hexadecimal here; assembleFormat34 does that.
    operand.erase(operand.size() - 2);
    setModeFlags(flags, '0', '0', '1');
    format4Step(mnemonic, flags, flagsProduced);
}

// «hhh», «#hhh», «@hhh»; anything else becomes the shade marker and the flags stay.
void addressAnalysis(std::string& mnemonic, std::string& operand, model::Flags& flags,
                     bool& flagsProduced) {
    const bool prefixed = !operand.empty() && (operand.front() == '#' || operand.front() == '@');
    // For a lone "#" or "@" the scan starts at the prefix itself, which fails the digit test, so
    // the operand becomes the marker and not an empty address.
    const std::size_t first = (prefixed && operand.size() > 1) ? 1 : 0;
    for (std::size_t k = first; k < operand.size(); ++k) {
        if (!isHexDigit(operand[k])) {
            // Leaving here skips format4Step, so flagsProduced is not set and a leading "+" stays
            // on the mnemonic.
            operand = Shade;
            return;
        }
    }
    if (prefixed && operand.front() == '#') {
        operand.erase(0, 1);
        setModeFlags(flags, '0', '1', '0');
    } else if (prefixed) {
        operand.erase(0, 1);
        setModeFlags(flags, '1', '0', '0');
    } else {
        setModeFlags(flags, '0', '0', '0');
    }
    format4Step(mnemonic, flags, flagsProduced);
}

void svcRule(std::string& operand) {
    if (operand.size() == 1 && isHexDigit(operand.front())) {
        return;
    }
    showWindow(Window::CountRange);
    setMarker(operand, NoRegisterForm);
}

// SHIFTL, SHIFTR: r2 carries the count less one, so a count of 1 to F. None, or 0, cannot be
// encoded; nor can anything that is no hexadecimal digit. Two digits are kept for the
// length check of format 2.
bool shiftCount(std::string& count) {
    for (char c : count) {
        if (!isHexDigit(c)) {
            return false;
        }
    }
    if (count.size() != 1) {
        return !count.empty();
    }
    if (count.front() == '0') {
        return false;
    }
    count.front() = model::DigitAlphabet[model::DigitAlphabet.find(count.front()) - 1];
    return true;
}

// CLEAR, TIXR: one register, named by the last character.
void oneRegisterRule(std::string& operand) {
    const char digit = operand.empty() ? '\0' : letterRegisterDigit(operand.back());
    if (digit == '\0') {
        setMarker(operand, NoRegisterForm);
        return;
    }
    // A single letter gives its digit and a filling 0: if the digit of X is 1, "X" becomes "10". A
    // longer operand grows to three or more characters, which assembleFormat2 refuses as too long.
    if (operand.size() == 1) {
        operand = {digit, '0'};
    } else {
        operand.push_back(digit);
    }
}

// Two registers, or for the shifts a register and a count, around the first comma.
void registerPairRule(model::Format2Operand kind, std::string& operand) {
    const std::string r1 = operand.substr(0, 2);
    const std::string r2 = operand.substr(operand.find(',') + 1, 2);
    // The first register is "PC" or "SW", or one letter followed by the comma.
    const char d1 =
        (r1.size() == 2 && r1[1] == ',') ? letterRegisterDigit(r1[0]) : model::registerDigit(r1);
    if (d1 == '\0') {
        setMarker(operand, NoRegisterForm);
        return;
    }
    if (kind == model::Format2Operand::RegisterCount) {
        // The count: hexadecimal digits (A, B and F are digits here).
        std::string count = r2;
        if (!shiftCount(count)) {
            showWindow(Window::ShiftCountRange);
            setMarker(operand, NoRegisterForm);
            return;
        }
        operand = std::string(1, d1) + count;
        return;
    }
    const char d2 = model::registerDigit(r2);
    if (d2 == '\0') {
        setMarker(operand, NoRegisterForm);
        return;
    }
    operand = {d1, d2};
}

bool endsIndexed(std::string_view operand) {
    return operand.size() >= 2 && operand.substr(operand.size() - 2) == ",X";
}

// A comma that is not followed by "X" (a final comma included).
bool hasStrayComma(std::string_view operand) {
    for (std::size_t k = 0; k < operand.size(); ++k) {
        // The end test comes first, so the character after a final comma is not read. "100,X"
        // passes; "100,Y" and "100," do not.
        if (operand[k] == ',' && (k + 1 == operand.size() || operand[k + 1] != 'X')) {
            return true;
        }
    }
    return false;
}

void dropLeadingBlanks(std::string& text) {
    // For a text of blanks only the search gives npos, and erasing that many characters empties
    // it.
    text.erase(0, text.find_first_not_of(' '));
}

// Moves the first word of line (up to the first blank) into the front of a 15-blank text.
std::string takeWord(std::string& line) {
    // Without a blank, find gives npos and min turns it into the length. From "LDA 100" the word
    // is "LDA" with twelve blanks, and line keeps " 100".
    const std::size_t end = std::min(line.find(' '), line.size());
    std::string word(static_cast<std::size_t>(WordWidth), ' ');
    word.replace(0, end, line, 0, end);
    line.erase(0, end);
    return word;
}

} // namespace

void analyseOperand(std::string& mnemonic, std::string& operand, model::Flags& flags,
                    bool& flagsProduced) {
    using model::Format;
    using model::Format2Operand;
    // The lookup sees the mnemonic with its "+", since only format4Step removes it. A null result
    // means no entry, and inFormat tests for that before it reads the format.
    const model::Instruction* instruction = model::findInstruction(mnemonic);
    const auto inFormat = [](const model::Instruction* found, Format format) {
        return found != nullptr && found->format == format;
    };
    if (inFormat(instruction, Format::One)) {
        addressAnalysis(mnemonic, operand, flags, flagsProduced);
        return;
    }
    if (inFormat(instruction, Format::Two)) {
        const bool comma = operand.find(',') != std::string::npos;
        if (instruction->operand == Format2Operand::Count) {
            svcRule(operand);
        } else if (instruction->operand == Format2Operand::OneRegister) {
            if (comma) {
                setMarker(operand, CommaForOneRegister);
            } else {
                oneRegisterRule(operand);
            }
        } else if (comma) {
            registerPairRule(instruction->operand, operand);
        } else {
            setMarker(operand, NoRegisterForm);
        }
        return;
    }
    if (inFormat(instruction, Format::ThreeFour)) {
        // The second test refuses an operand that is itself a mnemonic: "ADD" consists of
        // hexadecimal digits and would otherwise pass as an address.
        if (hasStrayComma(operand) ||
            inFormat(model::findInstruction(operand), Format::ThreeFour)) {
            operand = Shade;
            return;
        }
    }
    // Formats 3/4 and mnemonics found in no table (a leading "+" included).
    if (endsIndexed(operand)) {
        indexedRule(mnemonic, operand, flags, flagsProduced);
    } else {
        addressAnalysis(mnemonic, operand, flags, flagsProduced);
    }
}

void runAutomaton(std::string& text, int toneLength, bool soundChoice) {
    auto& machine = platform::machine();
    toolkit::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::writeAt(12, 14, {Colour::White, Colour::Blue}, " Automata en Operación:   "_cp);
    if (!soundChoice) {
        toolkit::pause(machine.random(500));
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
        if (soundChoice) {
            const int hertz = machine.random(1000);
            const int milliseconds = machine.random(toneLength);
            toolkit::beep(hertz, milliseconds);
        }
        toolkit::writeAt(41, 13, {Colour::White, Colour::Black}, text + " ");
        const int percent = (static_cast<int>(text.size()) + 1) * 100 / WordWidth;
        toolkit::writeAt(37, 14, {Colour::White, Colour::Blue},
                         "Un Momento: " + std::to_string(percent) + "%   ");
        if (!soundChoice) {
            toolkit::pause(machine.random(500));
        }
    }
    toolkit::writeAt(37, 14, {Colour::White, Colour::Blue}, "Un Momento:   %   ");
    toolkit::writeAt(37, 14, {Colour::White, Colour::Blue}, "Un Momento: 0%   ");
    if (!soundChoice) {
        toolkit::pause(500);
    }
    toolkit::restoreScreen(saved);
}

void captureLine(std::string& line, model::Flags& flags, CapturedLine& captured, bool soundChoice) {
    captured.mnemonic.assign(static_cast<std::size_t>(WordWidth), ' ');
    captured.operand.assign(static_cast<std::size_t>(WordWidth), ' ');
    captured.flagsProduced = false;

    toolkit::drawWindow({5, 9, 78, 19}, {.colours = {Colour::White, Colour::Blue}, .fill = 0xB2},
                        " Módulo de Captura "_cp);
    const std::string label = "Introduce la Linea a Ensamblar:"_cp.str() + std::string(15, ' ');
    toolkit::drawLabelBox(10, 13, {Colour::Black, Colour::LightGrey}, true, 0,
                          toolkit::Frame::Double, label, "");
    toolkit::drawBoxedText(4, 22, {Colour::White, Colour::Red}, session::EscButtonText, true);

    for (;;) {
        const toolkit::FieldEnd end = toolkit::editField(
            line, {.column = 41,
                   .row = 13,
                   .colours = {.foreground = Colour::White, .background = Colour::Blue},
                   .maxLen = WordWidth});
        line = toolkit::upperCaseText(line);
        if (!line.empty()) {
            break;
        }
        if (end == toolkit::FieldEnd::Enter) {
            continue; // Enter on an empty field
        }
        if (end == toolkit::FieldEnd::Help) {
            help::instructionSetHelp();
            continue;
        }
        captured.exitRequested = true; // Esc
        return;
    }

    line.insert(0, 1, ' ');
    captured.exitRequested = false;
    dropLeadingBlanks(line);
    captured.mnemonic = takeWord(line);
    runAutomaton(captured.mnemonic, MnemonicToneLength, soundChoice);

    dropLeadingBlanks(line);
    if (line.empty()) {
        captured.operand.clear();
        // RSUB has no operand of its own: alone, it is read as «RSUB 0».
        if (captured.mnemonic == "RSUB") {
            captured.operand = "0";
            analyseOperand(captured.mnemonic, captured.operand, flags, captured.flagsProduced);
        }
        return;
    }
    captured.operand = takeWord(line);
    runAutomaton(captured.operand, OperandToneLength, soundChoice);
    if (captured.operand == "00") {
        captured.operand = "0";
    }
    analyseOperand(captured.mnemonic, captured.operand, flags, captured.flagsProduced);
}

} // namespace sxasm
