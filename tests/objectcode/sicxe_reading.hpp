// How a SIC/XE machine reads a format-3/4 object code, written from the machine's definitions
// and apart from the programs' rules: the opcode, the bits n i x b p e and the target address
// that the machine would compute with (B) = 6000H, (X) = 90H and (PC) = 3000H.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace objectcode {

inline constexpr std::int64_t RegisterB = 0x6000;
inline constexpr std::int64_t RegisterX = 0x90;
inline constexpr std::int64_t RegisterPc = 0x3000;

struct Reading {
    int opcode = 0; // the first byte with its two low bits cleared
    bool n = false, i = false, x = false, b = false, p = false, e = false;
    std::int64_t target = 0;   // the target address (for immediate addressing, the operand)
    std::string flags() const; // "nixbpe" as six '0'/'1'
};

// The reading of an object code of 6 or 8 hexadecimal digits; nothing when the text is no
// instruction of formats 3 and 4 (a wrong length for its e bit, b and p both set, or b or p
// set in format 4).
std::optional<Reading> readObjectCode(std::string_view hex);

} // namespace objectcode
