#include "model/rules.hpp"

#include "model/convert.hpp"
#include "model/digits.hpp"
#include "model/tables.hpp"

#include <cstdint>

namespace model {

namespace {

bool on(char flag) {
    return flag == '1';
}

RuleResult reject(RuleDiagnostic diagnostic, Program program) {
    showDiagnostic(diagnostic, program);
    return RuleResult{false, diagnostic};
}

void writeResult(int column, int row, std::string_view text) {
    if (RuleScreen* screen = ruleScreen()) {
        screen->writeResult(column, row, text);
    }
}

// Value of a digit of the opcode text; a missing or foreign character counts as 0.
int opcodeDigit(std::string_view opcode, std::size_t position) {
    if (position >= opcode.size()) {
        return 0;
    }
    const int v = digits::digitValue(opcode[position], 16);
    return v < 0 ? 0 : v;
}

// The hexadecimal digit of four flag characters read as bits.
char bitsDigit(std::string_view bits) {
    int value = 0;
    for (const char c : bits) {
        value = value * 2 + (on(c) ? 1 : 0);
    }
    return DigitAlphabet[static_cast<std::size_t>(value & 0xF)];
}

bool isOpcodeText(std::string_view opcode) {
    return opcode.size() == 2 && isHexText(opcode);
}

// Any address beyond this is refused by every path just as the largest 4-digit ones are.
constexpr std::uint64_t AddressCap = std::uint64_t{1} << 40;
constexpr std::uint64_t DisplacementLimit = 0x1000; // four digits no longer fit the field

std::string part3(std::uint64_t value) {
    return digits::padLeft(digits::toBase(value, 16), 3);
}
std::string part5(std::uint64_t value) {
    return digits::padLeft(digits::toBase(value, 16), 5);
}

} // namespace

RuleResult checkIndexing(char n, char i, char x, Program program, std::string_view operand) {
    const bool indexed = on(x);
    const bool immediate = (indexed && !on(n) && on(i)) || operand.starts_with('#');
    const bool indirect = (indexed && on(n) && !on(i)) || operand.starts_with('@');
    if (immediate) {
        return reject(RuleDiagnostic::IndexWithImmediate, program);
    }
    if (indirect) {
        return reject(RuleDiagnostic::IndexWithIndirect, program);
    }
    return {};
}

RuleResult checkFlagSet(char n, char i, char x, char b, char p, bool xbpRule, Program program) {
    if (on(n) && on(i) && on(x) && on(b) && on(p)) {
        return reject(RuleDiagnostic::AllFlagsSet, program);
    }
    if (xbpRule && on(x) && on(b) && on(p)) {
        return reject(RuleDiagnostic::XbpSet, program);
    }
    return {};
}

AddressPath choosePath(const Flags& flags) {
    const bool b = on(flags.b);
    const bool p = on(flags.p);
    const bool x = on(flags.x);
    const bool e = on(flags.e);
    if (b && !p) {
        return x ? AddressPath::BaseIndexed : AddressPath::BaseRelative;
    }
    if (p && !b) {
        return x ? AddressPath::PcIndexed : AddressPath::PcRelative;
    }
    if (x) {
        return e ? AddressPath::DirectIndexed4 : AddressPath::DirectIndexed3;
    }
    return e ? AddressPath::Direct4 : AddressPath::Direct3;
}

std::string normaliseAddress(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ') {
            continue;
        }
        out.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (out.empty()) {
        return out;
    }
    if (out.find_first_not_of('0') == std::string::npos) {
        return "0000";
    }
    // Each deletion moves the next character into place k, and k still advances past it.
    for (std::size_t k = 0; k + 1 < out.size() && out[k] == '0' && out[k + 1] == '0'; ++k) {
        out.erase(k, 1);
    }
    return out;
}

bool isHexText(std::string_view text) {
    for (const char c : text) {
        if (digits::digitValue(c, 16) < 0) {
            return false;
        }
    }
    return true;
}

std::string firstDigitBits(std::string_view opcode) {
    return nibbleToBin(static_cast<std::int16_t>(opcodeDigit(opcode, 0)));
}

std::string secondDigitBits(std::string_view opcode, char n, char i) {
    std::string bits = nibbleToBin(static_cast<std::int16_t>(opcodeDigit(opcode, 1)));
    if (n != '\0') {
        bits[2] = n;
    }
    if (i != '\0') {
        bits[3] = i;
    }
    return bits;
}

std::string flagBits(const Flags& flags) {
    return std::string{flags.x, flags.b, flags.p, flags.e};
}

RuleResult evaluateAddress(std::string_view opcode, const Flags& flags, std::string_view address,
                           Program program) {
    if (!isOpcodeText(opcode) || !isHexText(address)) {
        return reject(RuleDiagnostic::NotHex, program);
    }
    const std::uint64_t value = digits::hexValueCapped(address, AddressCap);
    const bool b = on(flags.b);
    const bool p = on(flags.p);
    const bool e = on(flags.e);

    if (!e && b == p && value > static_cast<std::uint64_t>(Format3FieldMax)) {
        return reject(RuleDiagnostic::Format3FieldTooLarge, program);
    }
    if (e && value > static_cast<std::uint64_t>(MemoryMax)) {
        return reject(RuleDiagnostic::BeyondMemory, program);
    }

    const std::string head{opcode[0], bitsDigit(secondDigitBits(opcode, flags.n, flags.i)),
                           bitsDigit(flagBits(flags))};
    const auto writeHead = [&] { writeResult(47, 19, head); };
    const auto writePart = [&](std::string_view part) { writeResult(50, 19, part); };
    const auto base = static_cast<std::uint64_t>(BaseValue);
    const auto pc = static_cast<std::uint64_t>(PcValue);
    const auto index = static_cast<std::uint64_t>(IndexValue);

    switch (choosePath(flags)) {
    case AddressPath::BaseRelative: {
        if (value < base) {
            return reject(RuleDiagnostic::BelowBase, program);
        }
        if (value > static_cast<std::uint64_t>(MemoryMax)) {
            return reject(RuleDiagnostic::AboveMemoryBase, program);
        }
        const std::uint64_t d = value - base;
        writeHead();
        if (d >= DisplacementLimit) {
            return reject(RuleDiagnostic::BaseDisplacementTooLong, program);
        }
        writePart(part3(d));
        return {};
    }
    case AddressPath::BaseIndexed: {
        if (value < base + index) {
            return reject(RuleDiagnostic::BelowBaseIndex, program);
        }
        const std::uint64_t d = value - (base + index);
        const bool plainBaseIndexed = on(flags.n) && on(flags.i) && on(flags.x) && b && !p && !e;
        if (plainBaseIndexed && d >= DisplacementLimit) {
            return reject(RuleDiagnostic::BaseIndexDisplacementTooLong, program);
        }
        writeHead();
        if (d >= DisplacementLimit) {
            return reject(RuleDiagnostic::BaseIndexDisplacementTooLong, program);
        }
        writePart(part3(d));
        return {};
    }
    case AddressPath::PcRelative: {
        if (value < pc) {
            return reject(RuleDiagnostic::BelowPc, program);
        }
        const std::uint64_t d = value - pc;
        writeHead();
        if (d >= DisplacementLimit) {
            return reject(RuleDiagnostic::PcDisplacementTooLong, program);
        }
        writePart(part3(d));
        return {};
    }
    case AddressPath::PcIndexed: {
        if (value < pc + index) {
            return reject(RuleDiagnostic::BelowPcIndex, program);
        }
        const std::uint64_t d = value - (pc + index);
        writeHead();
        if (d >= DisplacementLimit) {
            return reject(RuleDiagnostic::PcIndexDisplacementTooLong, program);
        }
        writePart(part3(d));
        return {};
    }
    case AddressPath::DirectIndexed3: {
        const std::uint64_t field = value + index;
        writeHead();
        if (field >= DisplacementLimit) {
            return reject(RuleDiagnostic::DirectIndexFieldTooLong, program);
        }
        writePart(part3(field));
        return {};
    }
    case AddressPath::DirectIndexed4:
        writeHead();
        writePart(part5(value + index));
        return {};
    case AddressPath::Direct3: {
        // A four-character text is refused even when its value would fit ("0FFF"); longer
        // texts could not fit the three places either.
        const std::string_view text = address == "0000" ? std::string_view("0") : address;
        if (text.size() >= 4) {
            return reject(RuleDiagnostic::DirectFieldTooLong, program);
        }
        writeHead();
        writePart(digits::padLeft(text, 3));
        return {};
    }
    case AddressPath::Direct4:
        // The value is at most C303H here, so its five digits are the text's own, padded.
        writeHead();
        writePart(part5(value));
        return {};
    }
    return {};
}

} // namespace model
