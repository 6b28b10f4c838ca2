// Digit arithmetic shared by the conversions and the format-3/4 rules (internal to the model).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace model::digits {

// The value of a digit of base 10 or 16 ("0"-"9", "A"-"F"), or -1 when c is none.
int digitValue(char c, int base);
// value written in base 10 or 16, upper-case, no leading zeros ("0" for zero).
std::string toBase(std::uint64_t value, int base);
// An upper-case hexadecimal text read as a number; values beyond limit come back as limit.
std::uint64_t hexValueCapped(std::string_view text, std::uint64_t limit);
// text preceded by zeros up to width characters (longer texts unchanged).
std::string padLeft(std::string_view text, std::size_t width);

} // namespace model::digits
