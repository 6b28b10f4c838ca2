// The calculator's working state and the operations its body and its field stepping share.
#pragma once

#include "model/rules.hpp"
#include "platform/platform.hpp"
#include "runtime/rule_windows.hpp"
#include "session/main_screen.hpp"

#include <array>
#include <string>
#include <string_view>

namespace sxcalc {

// The six flag fields, in the order they are entered.
enum FlagField { FieldN, FieldI, FieldX, FieldB, FieldP, FieldE, FlagFieldCount };

// The variables of one run of the calculator.
struct CalculationState {
    std::string opcode;                      // as edited; upper-case, without blanks once accepted
    std::array<char, FlagFieldCount> flag{}; // the last key read in each flag field
    std::array<char, FlagFieldCount> kept{}; // values kept by an N answer while stepping back
    bool backStep = false;                   // a field is being revisited after Tab
    std::string address;
    std::string firstPattern;
    std::string secondPattern;
    platform::ScreenImage* mainScreen = nullptr; // the clean form, saved at each new calculation
    bool aboutShown = false;
};

CalculationState& calculation();
// The six flags as the rules take them.
model::Flags currentFlags();

// Colours of every field and of the result area, and the fields' cells.
inline constexpr toolkit::Colour FieldFg = runtime::ResultFg;
inline constexpr toolkit::Colour FieldBg = runtime::ResultBg;
using session::AddressColumn;
using session::FieldRow;
using session::FlagColumn;
using session::OpcodeColumn;
static_assert(FlagColumn.size() == FlagFieldCount);

// Where the calculation goes on.
enum class Step { NewCalculation, Opcode, Flag, Address };
struct Next {
    Step step;
    int field = FieldN; // for Step::Flag
};

// Feedback: the ENTER box confirms a key.
void flashEnterBox();
// Esc in a field: the Esc button, the clean form, and the end of the run.
[[noreturn]] void leaveOnEsc();
// Puts the clean form back and ends the run with the closing line.
[[noreturn]] void endRun();

// The boxed "[S/N]?" question asked when a field is revisited; returns 'S' or 'N'.
char askToModify(std::string_view question, std::string_view value);

// One pass through a flag field, from its entry to the field that comes next.
Next enterFlag(int field);

} // namespace sxcalc
