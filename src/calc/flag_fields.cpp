// The six flag fields n i x b p e: single-key entry, the modify question of a field that is
// revisited, and the checks that fire as each flag is accepted.
#include "calc/calculation.hpp"

#include "help/help.hpp"
#include "model/rules.hpp"
#include "platform/cp437.hpp"
#include "platform/keys.hpp"
#include "runtime/rule_windows.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

namespace sxcalc {

using toolkit::Colour;

using platform::operator""_cp;

namespace {

namespace key = platform::key;
// F1's second code, and ';'.
constexpr std::uint8_t KeyHelp = platform::scan::F1;

// Indexed through at() by the same field number as the flag and kept arrays, so the questions must
// stay in the order n, i, x, b, p, e.
constexpr std::array<std::string_view, FlagFieldCount> FlagQuestion = {
    "Desea modificar la Bandera \"n\" -> ", "Desea modificar la Bandera \"i\" -> ",
    "Desea modificar la Bandera \"x\" -> ", "Desea modificar la Bandera \"b\" -> ",
    "Desea modificar la Bandera \"p\" -> ", "Desea modificar la Bandera \"e\" -> ",
};

// Fields stay int so that field - 1 can be computed; a negative one would turn into a huge index
// here, hence the FieldN checks in previousOf and enterFlag.
std::size_t at(int field) {
    return static_cast<std::size_t>(field);
}

bool showRule(const model::RuleResult& result) {
    return runtime::showRuleResult(result, model::Program::Calculator);
}

void writeFlagCell(int field, char value) {
    toolkit::writeAt(FlagColumn[at(field)], FieldRow, {FieldFg, FieldBg}, std::string(1, value));
}

// Clears only the screen cell; s.flag keeps its value.
void blankFlagCell(int field) {
    writeFlagCell(field, ' ');
}

bool isBit(char c) {
    return c == '0' || c == '1';
}

// Reads keys into the flag until one ends the read: 0, 1, Enter, Tab, Esc or F1/';'.
std::uint8_t readFlag(int field) {
    auto& s = calculation();
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
    toolkit::moveCursor(FlagColumn[at(field)], FieldRow);
    for (;;) {
        const std::uint8_t code = toolkit::upperKey(toolkit::readKey());
        s.flag[at(field)] = static_cast<char>(code);
        if (isBit(static_cast<char>(code)) || code == key::Enter || code == key::Tab ||
            code == key::Esc || code == KeyHelp) {
            return code;
        }
    }
}

// Relies on the field constants being consecutive: from x it leads to i, and from n, which has no
// flag before it, to the opcode.
Next previousOf(int field) {
    return field == FieldN ? Next{Step::Opcode} : Next{Step::Flag, field - 1};
}

// Asks the rules this flag completes; a refusal shows its window and returns true.
bool refused(model::Flag flag) {
    return !showRule(model::checkFlag(flag, currentFlags()));
}

// The field's value is settled: its row of actions and checks.
Next acceptFlag(int field) {
    auto& s = calculation();
    auto& f = s.flag;
    switch (field) {
    case FieldN:
        writeFlagCell(FieldN, f[FieldN]);
        s.backStep = false;
        return {Step::Flag, FieldI};
    case FieldI:
        s.secondPattern = model::secondDigitBits(s.opcode, f[FieldN], f[FieldI]);
        writeFlagCell(FieldI, f[FieldI]);
        toolkit::writeAt(15, 18, {FieldFg, FieldBg}, s.secondPattern);
        s.backStep = false;
        return {Step::Flag, FieldX};
    case FieldX:
        writeFlagCell(FieldX, f[FieldX]);
        s.backStep = false;
        if (refused(model::Flag::X)) {
            blankFlagCell(FieldX);
            return {Step::Flag, FieldX};
        }
        return {Step::Flag, FieldB};
    case FieldB:
        writeFlagCell(FieldB, f[FieldB]);
        s.backStep = false;
        if (refused(model::Flag::B)) {
            blankFlagCell(FieldB);
            return {Step::Flag, FieldB};
        }
        return {Step::Flag, FieldP};
    case FieldP: {
        // All five flags set is refused before p is shown; every other combination after it
        // is, and the cell is blanked again. backStep stays: a p being corrected is asked
        // about again.
        const model::RuleResult rule = model::checkFlag(model::Flag::P, currentFlags());
        const bool shownFirst = rule.diagnostic != model::RuleDiagnostic::AllFlagsSet;
        if (shownFirst) {
            writeFlagCell(FieldP, f[FieldP]);
        }
        if (!showRule(rule)) {
            if (shownFirst) {
                blankFlagCell(FieldP);
            }
            toolkit::setColours(FieldFg, FieldBg);
            return {Step::Flag, FieldP};
        }
        s.backStep = false;
        return {Step::Flag, FieldE};
    }
    default:
        writeFlagCell(FieldE, f[FieldE]);
        s.backStep = false;
        if (refused(model::Flag::E)) {
            blankFlagCell(FieldE);
            return {Step::Flag, FieldE};
        }
        toolkit::writeAt(25, 18, {FieldFg, FieldBg},
                         std::string{f[FieldX], f[FieldB], f[FieldP], f[FieldE]});
        return {Step::Address};
    }
}

} // namespace

char askToModify(std::string_view question, std::string_view value) {
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::hideCursor();
    std::string upper(question);
    upper.append(value);
    toolkit::drawLabelBox(12, 6, {Colour::Yellow, Colour::Blue}, true, 0, toolkit::Frame::Single,
                          upper, " [S/N]? ");
    char answer = 0;
    while (answer != 'S' && answer != 'N') {
        answer = static_cast<char>(toolkit::upperKey(toolkit::readKey()));
    }
    toolkit::restoreScreen(saved);
    return answer;
}

Next enterFlag(int field) {
    auto& s = calculation();
    if (s.backStep) {
        // N stores the digit in kept and steps back once more with backStep still set. Tab in p,
        // then N at b, asks about x next; once x is accepted, Enter at b takes the kept digit.
        if (askToModify(FlagQuestion[at(field)], std::string_view(&s.flag[at(field)], 1)) == 'N') {
            writeFlagCell(field, s.flag[at(field)]);
            s.kept[at(field)] = s.flag[at(field)];
            return previousOf(field);
        }
        blankFlagCell(field);
    }
    for (;;) {
        const std::uint8_t code = readFlag(field);
        if (isBit(static_cast<char>(code))) {
            // While b is being corrected its key is taken without the flash.
            if (field != FieldB || !s.backStep) {
                flashEnterBox();
            }
            return acceptFlag(field);
        }
        switch (code) {
        case key::Enter:
            flashEnterBox();
            if (!s.backStep && isBit(s.kept[at(field)])) {
                // readFlag has just overwritten the flag with the Enter code, so the kept digit
                // must be put back before acceptFlag draws and checks it.
                s.flag[at(field)] = s.kept[at(field)];
                return acceptFlag(field);
            }
            break; // refused: the field goes on reading
        case KeyHelp:
            help::addressingModeHelp();
            toolkit::setColours(FieldFg, FieldBg);
            return {Step::Flag, field};
        case key::Tab:
            s.backStep = true;
            if (field != FieldN) {
                // The previous cell is blanked while its question is asked; answering N draws its
                // digit again.
                blankFlagCell(field - 1);
            }
            return previousOf(field);
        default: // Esc
            leaveOnEsc();
        }
    }
}

} // namespace sxcalc
