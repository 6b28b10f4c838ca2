// The windows of the format-3/4 rules and of the conversions, and what a rule decided shown in
// the result area: the model decides, these show.
#pragma once

#include "model/program.hpp"
#include "model/rules.hpp"
#include "toolkit/message_window.hpp"

#include <optional>
#include <span>

namespace runtime {

// Colours of the result area, and of the fields of both main screens: white on magenta.
inline constexpr toolkit::Colour ResultFg = toolkit::Colour::White;
inline constexpr toolkit::Colour ResultBg = toolkit::Colour::Magenta;
// Where the object code of formats 3 and 4 begins: its head digits, then the address part.
inline constexpr int ObjectCodeColumn = 47;
inline constexpr int ObjectCodeRow = 19;

// The first line of the windows of an object code that cannot be formed; the assembler's
// format-2 window opens with it too.
inline constexpr std::string_view ObjectCodeNotComputable =
    "Codigo Objeto No Computable con esa Direccion";

// One window of a diagnostic; a window for one program only names it.
struct RuleWindow {
    model::RuleDiagnostic diagnostic;
    std::optional<model::Program> program;
    toolkit::ErrorWindow window;
};

// Every diagnostic's window, in the order of the diagnostics.
std::span<const RuleWindow> ruleWindows();
// The window of a diagnostic in a program; nullptr for None.
const toolkit::ErrorWindow* ruleWindow(model::RuleDiagnostic diagnostic, model::Program program);
// The "Formato Hexadecimal Invalido" window of the conversions.
const toolkit::ErrorWindow& conversionWindow();

// Shows what a rule decided in that program, in its order: the head digits of the object
// code, then the window of the diagnostic (modal) or the address part after the head.
// Returns whether the rule accepted.
bool showRuleResult(const model::RuleResult& result, model::Program program);
// The window of a diagnostic in a program (modal; returns when closed); nothing for None.
// For IndexWithImmediate and IndexWithIndirect the assembler's operand chose the diagnostic,
// and with it the heading.
void showRuleDiagnostic(model::RuleDiagnostic diagnostic, model::Program program);
// The conversions' "Formato Hexadecimal Invalido" window (modal).
void showInvalidHexFormat();
// The note on register B, opened by F1 (or ';') in the windows with the help closing.
void baseRegisterNote();

} // namespace runtime
