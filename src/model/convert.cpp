#include "model/convert.hpp"

#include "model/digits.hpp"

#include <cmath>
#include <limits>

namespace model {

namespace digits {

int digitValue(char c, int base) {
    for (int v = 0; v < base && v < static_cast<int>(DigitAlphabet.size()); ++v) {
        if (DigitAlphabet[static_cast<std::size_t>(v)] == c) {
            return v;
        }
    }
    return -1;
}

std::string toBase(std::uint64_t value, int base) {
    const auto b = static_cast<std::uint64_t>(base);
    std::string out;
    do {
        out.insert(out.begin(), DigitAlphabet[static_cast<std::size_t>(value % b)]);
        value /= b;
    } while (value != 0);
    return out;
}

std::uint64_t hexValueCapped(std::string_view text, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (const char c : text) {
        const int v = digitValue(c, 16);
        const auto add = static_cast<std::uint64_t>(v < 0 ? 0 : v);
        if (value > (limit - add) / 16) {
            return limit;
        }
        value = value * 16 + add;
    }
    return value;
}

std::string padLeft(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) {
        out.insert(0, width - out.size(), '0');
    }
    return out;
}

} // namespace digits

namespace {

// The working text holds 10 digits; the largest value whose result fits it, per target base.
constexpr std::uint64_t largestResult(int base) {
    std::uint64_t v = 1;
    for (int k = 0; k < 10; ++k) {
        v *= static_cast<std::uint64_t>(base);
    }
    return v - 1;
}

// One conversion for both directions. Every position keeps its place value; a character
// that is no digit of the source base adds nothing, and one that sorts after its highest
// digit is bad. A value whose result would not fit the 10-digit working text is refused
// like a bad character rather than come back wrong.
std::optional<std::string> convert(std::string_view text, int sourceBase, int targetBase) {
    const auto highest = static_cast<unsigned char>(sourceBase == 10 ? '9' : 'F');
    const std::uint64_t limit = largestResult(targetBase);
    const auto s = static_cast<std::uint64_t>(sourceBase);
    bool bad = false;
    bool tooLarge = false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > highest) {
            bad = true;
        }
        const int v = digits::digitValue(c, sourceBase);
        const auto add = static_cast<std::uint64_t>(v < 0 ? 0 : v);
        if (tooLarge || value > (limit - add) / s) {
            tooLarge = true;
            continue;
        }
        value = value * s + add;
    }
    if (bad || tooLarge) {
        return std::nullopt;
    }
    return digits::toBase(value, targetBase);
}

} // namespace

double realPower(double base, double exponent) {
    if (exponent == 0.0) {
        return 1.0;
    }
    // Truncation toward zero, kept inside the 32-bit range (NaN counts as no exponent).
    constexpr double Top = std::numeric_limits<std::int32_t>::max();
    constexpr double Bottom = std::numeric_limits<std::int32_t>::min();
    const std::int32_t n = std::isnan(exponent) ? 0
                           : exponent >= Top    ? std::numeric_limits<std::int32_t>::max()
                           : exponent <= Bottom ? std::numeric_limits<std::int32_t>::min()
                                                : static_cast<std::int32_t>(exponent);
    if (n < 2) {
        return base;
    }
    // Whole products for the exponents the callers use; a huge one is not looped through.
    constexpr std::int32_t LoopLimit = 1024;
    if (n > LoopLimit) {
        return std::pow(base, static_cast<double>(n));
    }
    double product = base;
    for (std::int32_t k = 1; k < n; ++k) {
        product *= base;
    }
    return product;
}

std::optional<std::string> binToDec(std::string_view text) {
    int value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (k >= text.size() || (text[k] != '0' && text[k] != '1')) {
            return std::nullopt;
        }
        value = value * 2 + (text[k] - '0');
    }
    return std::to_string(value);
}

std::string nibbleToBin(std::int16_t value) {
    std::string out;
    for (const int mask : {1, 2, 4, 8}) {
        out.insert(out.begin(), (value & mask) != 0 ? '1' : '0');
    }
    return out;
}

std::optional<std::string> decToHex(std::string_view text) {
    return convert(text, 10, 16);
}

std::optional<std::string> hexToDec(std::string_view text) {
    return convert(text, 16, 10);
}

} // namespace model
