// Number-text conversions between binary, decimal and hexadecimal notation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

inline constexpr std::string_view DigitAlphabet = "0123456789ABCDEF";

double realPower(double base, double exponent);
// Decimal text of the first four characters read as bits; nothing when one is not 0 or 1.
std::optional<std::string> binToDec(std::string_view text);
// The low four bits of value as four characters '0'/'1', most significant first.
std::string nibbleToBin(std::int16_t value);
// Nothing for a bad character (the caller shows the "Formato Hexadecimal Invalido" window).
std::optional<std::string> decToHex(std::string_view text);
std::optional<std::string> hexToDec(std::string_view text);

} // namespace model
