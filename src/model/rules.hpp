// The format-3/4 flag rules, address validation and object code, shared by both programs.
#pragma once

#include "model/rule_diagnostic.hpp"

#include <string>
#include <string_view>

namespace model {

enum class AddressPath {
    BaseRelative,
    BaseIndexed,
    PcRelative,
    PcIndexed,
    DirectIndexed3,
    DirectIndexed4,
    Direct3,
    Direct4,
};

// The six flags, each '0' or '1' once set; code 0 before anything set them.
struct Flags {
    char n = '\0', i = '\0', x = '\0', b = '\0', p = '\0', e = '\0';
};

// The six flags, in the order the calculator accepts them.
enum class Flag { N, I, X, B, P, E };

// What a rule decided, in the order it is shown: the head digits of the object code (when
// the rule came that far), then the window of the diagnostic or, accepted, the address part.
// The model shows none of it (runtime::showRuleResult does).
struct RuleResult {
    bool accepted = true;
    RuleDiagnostic diagnostic = RuleDiagnostic::None;
    std::string head;
    std::string part;
};

// The assembler passes its operand text: a leading '#' or '@' also refuses indexing, '#'
// with the heading of IndexWithImmediate, '@' with that of IndexWithIndirect.
RuleResult checkIndexing(char n, char i, char x, std::string_view operand = {});
RuleResult checkFlagSet(char n, char i, char x, char b, char p, bool xbpRule);
// The calculator's rules on the flags, asked as each flag is accepted: the combinations that
// this flag completes, in the order their windows come. Only this flag and those before it
// are read. n and i complete none; x the indexing rule (checkIndexing); b the SIC form (with
// n = i = 0 the machine reads b, p and e as bits of the address, so none may be set); p all
// five of n i x b p (refused before p is shown), x b p, the SIC form, then b with p, which no
// addressing mode has; e format 4 with b or p, then the SIC form, which has no format 4.
RuleResult checkFlag(Flag flag, const Flags& flags);
AddressPath choosePath(const Flags& flags);
std::string normaliseAddress(std::string_view text);
bool isHexText(std::string_view text);
// Range pre-checks, path checks and the object code: its head digits (opcode and flags) and
// its address part. An opcode that is not two hexadecimal digits, or an address text that
// fails isHexText, is refused with NotHex.
RuleResult evaluateAddress(std::string_view opcode, const Flags& flags, std::string_view address);

// The bit patterns of the result area: first opcode digit; second digit with n and i in
// its last two places (pass '\0' to keep the opcode's own bits); x b p e.
std::string firstDigitBits(std::string_view opcode);
std::string secondDigitBits(std::string_view opcode, char n, char i);
std::string flagBits(const Flags& flags);

} // namespace model
