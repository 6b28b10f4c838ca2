#include "model/rules.hpp"

#include "model/convert.hpp"
#include "model/digits.hpp"
#include "model/tables.hpp"

#include <cstdint>
#include <utility>

namespace model {

namespace {

bool on(char flag) {
    return flag == '1';
}

// Refused before the head digits are shown, or after them.
RuleResult reject(RuleDiagnostic diagnostic, std::string head = {}) {
    return RuleResult{false, diagnostic, std::move(head), {}};
}

RuleResult accept(std::string head, std::string part) {
    return RuleResult{true, RuleDiagnostic::None, std::move(head), std::move(part)};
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

// A path whose displacement is the address less a register (and X): what it refuses.
struct Relative {
    std::uint64_t origin;           // B, B + X, PC or PC + X
    RuleDiagnostic below;           // an address under the reach of the field
    RuleDiagnostic aboveMemory;     // an address past memory, when the path checks it
    RuleDiagnostic tooLong;         // an address past the reach of the field
    bool tooLongBeforeHead = false; // refused before the head digits are shown
    bool signedField = false;       // the field is a 12-bit two's complement displacement
};

// Either field reaches 1000H addresses: a signed one from 800H below its origin to 7FFH above
// it, an unsigned one from the origin to FFFH above it.
constexpr std::uint64_t SignedReach = DisplacementLimit / 2;

RuleResult relative(std::uint64_t value, std::string head, const Relative& path) {
    const std::uint64_t lowest = path.signedField ? path.origin - SignedReach : path.origin;
    if (value < lowest) {
        return reject(path.below);
    }
    if (path.aboveMemory != RuleDiagnostic::None && value > static_cast<std::uint64_t>(MemoryMax)) {
        return reject(path.aboveMemory);
    }
    if (value - lowest >= DisplacementLimit) {
        return reject(path.tooLong, path.tooLongBeforeHead ? std::string() : std::move(head));
    }
    // Below the origin the field holds the displacement's two's complement, in 12 bits.
    const std::uint64_t d = (value - path.origin) & (DisplacementLimit - 1);
    return accept(std::move(head), part3(d));
}

} // namespace

RuleResult checkIndexing(char n, char i, char x, std::string_view operand) {
    const bool indexed = on(x);
    const bool immediate = (indexed && !on(n) && on(i)) || operand.starts_with('#');
    const bool indirect = (indexed && on(n) && !on(i)) || operand.starts_with('@');
    if (immediate) {
        return reject(RuleDiagnostic::IndexWithImmediate);
    }
    if (indirect) {
        return reject(RuleDiagnostic::IndexWithIndirect);
    }
    return {};
}

RuleResult checkFlagSet(char n, char i, char x, char b, char p, bool xbpRule) {
    if (on(n) && on(i) && on(x) && on(b) && on(p)) {
        return reject(RuleDiagnostic::AllFlagsSet);
    }
    if (xbpRule && on(x) && on(b) && on(p)) {
        return reject(RuleDiagnostic::XbpSet);
    }
    return {};
}

RuleResult checkFlag(Flag flag, const Flags& flags) {
    const bool sicForm = !on(flags.n) && !on(flags.i);
    switch (flag) {
    case Flag::X:
        return checkIndexing(flags.n, flags.i, flags.x);
    case Flag::B:
        if (sicForm && on(flags.b)) {
            return reject(RuleDiagnostic::SicFormBits);
        }
        break;
    case Flag::P:
        if (RuleResult set = checkFlagSet(flags.n, flags.i, flags.x, flags.b, flags.p, true);
            !set.accepted) {
            return set;
        }
        if (sicForm && on(flags.p)) {
            return reject(RuleDiagnostic::SicFormBits);
        }
        if (on(flags.b) && on(flags.p)) {
            return reject(RuleDiagnostic::BpSet);
        }
        break;
    case Flag::E:
        if (on(flags.e) && (on(flags.b) || on(flags.p))) {
            return reject(RuleDiagnostic::Format4WithBp);
        }
        if (on(flags.e) && sicForm) {
            return reject(RuleDiagnostic::SicFormBits);
        }
        break;
    case Flag::N:
    case Flag::I:
        break;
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

RuleResult evaluateAddress(std::string_view opcode, const Flags& flags, std::string_view address) {
    if (!isOpcodeText(opcode) || !isHexText(address)) {
        return reject(RuleDiagnostic::NotHex);
    }
    const std::uint64_t value = digits::hexValueCapped(address, AddressCap);
    const bool b = on(flags.b);
    const bool p = on(flags.p);
    const bool e = on(flags.e);

    if (!e && b == p && value > static_cast<std::uint64_t>(Format3FieldMax)) {
        return reject(RuleDiagnostic::Format3FieldTooLarge);
    }
    if (e && value > static_cast<std::uint64_t>(MemoryMax)) {
        return reject(RuleDiagnostic::BeyondMemory);
    }

    std::string head{opcode[0], bitsDigit(secondDigitBits(opcode, flags.n, flags.i)),
                     bitsDigit(flagBits(flags))};
    const auto base = static_cast<std::uint64_t>(BaseValue);
    const auto pc = static_cast<std::uint64_t>(PcValue);
    const auto index = static_cast<std::uint64_t>(IndexValue);
    using D = RuleDiagnostic;

    switch (choosePath(flags)) {
    case AddressPath::BaseRelative:
        return relative(value, std::move(head),
                        {base, D::BelowBase, D::AboveMemoryBase, D::BaseDisplacementTooLong});
    case AddressPath::BaseIndexed: {
        const bool plain = on(flags.n) && on(flags.i) && !e; // x, b set and p clear here
        return relative(
            value, std::move(head),
            {base + index, D::BelowBaseIndex, D::None, D::BaseIndexDisplacementTooLong, plain});
    }
    case AddressPath::PcRelative:
        return relative(value, std::move(head),
                        {pc, D::BelowPc, D::None, D::PcDisplacementTooLong, false, true});
    case AddressPath::PcIndexed:
        return relative(
            value, std::move(head),
            {pc + index, D::BelowPcIndex, D::None, D::PcIndexDisplacementTooLong, false, true});
    case AddressPath::DirectIndexed3:
        // The field is the address itself: the machine adds (X) when it runs the instruction.
        // The pre-check has already refused anything past FFFH.
        if (value >= DisplacementLimit) {
            return reject(D::DirectIndexFieldTooLong, std::move(head));
        }
        return accept(std::move(head), part3(value));
    case AddressPath::DirectIndexed4:
        return accept(std::move(head), part5(value));
    case AddressPath::Direct3: {
        // A four-character text is refused even when its value would fit ("0FFF"); longer
        // texts could not fit the three places either.
        const std::string_view text = address == "0000" ? std::string_view("0") : address;
        if (text.size() >= 4) {
            return reject(D::DirectFieldTooLong);
        }
        return accept(std::move(head), digits::padLeft(text, 3));
    }
    case AddressPath::Direct4:
        // The value is at most C303H here, so its five digits are the text's own, padded.
        return accept(std::move(head), part5(value));
    }
    return {};
}

} // namespace model
