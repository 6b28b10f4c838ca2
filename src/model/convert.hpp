// Number-text conversions between binary, decimal and hexadecimal notation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

inline constexpr std::string_view DigitAlphabet = "0123456789ABCDEF";

double realPower(double base, double exponent);
// Decimal text of the first four characters read as bits; failed when one is not 0 or 1.
std::string binToDec(std::string_view text, bool& failed);
// The low four bits of value as four characters '0'/'1', most significant first.
std::string nibbleToBin(std::int16_t value);
// On a bad character both show the "Formato Hexadecimal Invalido" window, set ok to false
// and leave result as the caller had it.
void decToHex(std::string_view text, std::string& result, bool& ok);
void hexToDec(std::string_view text, std::string& result, bool& ok);

} // namespace model
