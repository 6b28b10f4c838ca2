// The diagnostics of the instruction model's rules, and the screen that shows their windows.
// The model decides; the screen is provided from above (the runtime installs its windows at
// the start of a run), so the model itself draws nothing.
#pragma once

#include "model/program.hpp"

namespace model {

// The error windows of the format-3/4 rules.
enum class RuleDiagnostic {
    None,
    IndexWithImmediate,
    IndexWithIndirect,
    AllFlagsSet,
    XbpSet,
    NotHex,
    Format3FieldTooLarge,
    BeyondMemory,
    BelowBase,
    AboveMemoryBase,
    BaseDisplacementTooLong,
    BelowBaseIndex,
    BaseIndexDisplacementTooLong,
    BelowPc,
    PcDisplacementTooLong,
    BelowPcIndex,
    PcIndexDisplacementTooLong,
    DirectIndexFieldTooLong,
    DirectFieldTooLong,
};

class RuleScreen {
  public:
    virtual ~RuleScreen() = default;
    // The "Formato Hexadecimal Invalido" window of the conversions (modal; returns when closed).
    virtual void showInvalidHexFormat() = 0;
    // The window of a diagnostic (modal; returns when closed). For IndexWithImmediate and
    // IndexWithIndirect the assembler passes the heading it chose through the diagnostic.
    virtual void showDiagnostic(RuleDiagnostic diagnostic, Program program) = 0;
};

// The screen of the current run; without one, the model shows and writes nothing.
void setRuleScreen(RuleScreen* screen);
RuleScreen* ruleScreen();
// The window of a diagnostic on the current run's screen (modal; returns when closed).
void showDiagnostic(RuleDiagnostic diagnostic, Program program);

// Puts this layer's state back to what a fresh run starts with: no rule screen installed.
void resetState();

} // namespace model
