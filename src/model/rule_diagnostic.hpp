// The diagnostics of the instruction model's rules: what a rule refused and why. The model
// only decides; the runtime shows each diagnostic's window.
#pragma once

namespace model {

// What the format-3/4 rules refuse; each has its window (runtime::ruleWindow).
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

} // namespace model
