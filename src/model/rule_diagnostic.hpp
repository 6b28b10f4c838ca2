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
    SicFormBits,   // b, p or e set with n = i = 0
    BpSet,         // b and p both set
    Format4WithBp, // e set with b or p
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
