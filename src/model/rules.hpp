// The format-3/4 flag rules, address validation and object code, shared by both programs.
#pragma once

#include "model/rule_screen.hpp"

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

// Whether a rule accepted its input, and which window it showed when it did not.
struct RuleResult {
    bool accepted = true;
    RuleDiagnostic diagnostic = RuleDiagnostic::None;
};

// The assembler passes its operand text: a leading '#' or '@' also opens the windows, '#'
// with the heading of IndexWithImmediate, '@' with that of IndexWithIndirect.
RuleResult checkIndexing(char n, char i, char x, Program program = Program::Calculator,
                         std::string_view operand = {});
RuleResult checkFlagSet(char n, char i, char x, char b, char p, bool xbpRule,
                        Program program = Program::Calculator);
AddressPath choosePath(const Flags& flags);
std::string normaliseAddress(std::string_view text);
bool isHexText(std::string_view text);
// Range pre-checks, path checks, head digits and the object code written at (47,19): the
// head digits first, the address part after them at (50,19). An opcode that is not two
// hexadecimal digits, or an address text that fails isHexText, is refused with NotHex.
RuleResult evaluateAddress(std::string_view opcode, const Flags& flags, std::string_view address,
                           Program program = Program::Calculator);

// The bit patterns of the result area: first opcode digit; second digit with n and i in
// its last two places (pass '\0' to keep the opcode's own bits); x b p e.
std::string firstDigitBits(std::string_view opcode);
std::string secondDigitBits(std::string_view opcode, char n, char i);
std::string flagBits(const Flags& flags);

} // namespace model
