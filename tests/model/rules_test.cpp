#include "model/rules.hpp"

#include "model/convert.hpp"

#include <gtest/gtest.h>

#include <string>

using model::AddressPath;
using model::RuleDiagnostic;

namespace {

// Flags written as six characters n i x b p e.
model::Flags flags(const char* nixbpe) {
    // The flags are the characters '0' and '1', not numbers. The text must have at least six of
    // them, since the length is not checked.
    return model::Flags{nixbpe[0], nixbpe[1], nixbpe[2], nixbpe[3], nixbpe[4], nixbpe[5]};
}

// Indexing is refused when x = 1 and exactly one of n and i is set: "011" is immediate, "101" is
// indirect. With n = i, as in "001" and "111", it passes unless the operand still carries its
// prefix.
TEST(Rules, CheckIndexing) {
    struct Case {
        const char* nix;
        const char* operand;
        RuleDiagnostic shown; // None: accepted
    } cases[] = {
        {"011", "", RuleDiagnostic::IndexWithImmediate},
        {"101", "", RuleDiagnostic::IndexWithIndirect},
        {"001", "", RuleDiagnostic::None},
        {"111", "", RuleDiagnostic::None},
        {"010", "", RuleDiagnostic::None},
        {"100", "", RuleDiagnostic::None},
        {"000", "", RuleDiagnostic::None},
        // The assembler's operand kept its prefix: the heading follows the prefix.
        {"001", "#10", RuleDiagnostic::IndexWithImmediate},
        {"001", "@10", RuleDiagnostic::IndexWithIndirect},
        {"001", "10", RuleDiagnostic::None},
        {"000", "1#", RuleDiagnostic::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nix) + " " + c.operand);
        const auto r = model::checkIndexing(c.nix[0], c.nix[1], c.nix[2], c.operand);
        // None and acceptance go together: a refusal must name its diagnostic, and an accepted
        // case must not carry one.
        EXPECT_EQ(r.accepted, c.shown == RuleDiagnostic::None);
        EXPECT_EQ(r.diagnostic, c.shown);
        // This check only judges and writes no digits. The joined text is empty only when both the
        // head and the part are.
        EXPECT_EQ(r.head + r.part, "");
    }
}

// Two rules overlap here. All five bits set is refused whatever xbpRule says, and it takes
// precedence: "11111" reports AllFlagsSet although x, b and p are set as well.
TEST(Rules, CheckFlagSet) {
    struct Case {
        const char* nixbp;
        // Switches on the second rule, which refuses x = b = p = 1. "00111" gives XbpSet with it
        // and passes without it.
        bool xbpRule;
        RuleDiagnostic shown;
    } cases[] = {
        {"11111", true, RuleDiagnostic::AllFlagsSet}, {"11111", false, RuleDiagnostic::AllFlagsSet},
        {"00111", true, RuleDiagnostic::XbpSet},      {"00111", false, RuleDiagnostic::None},
        {"11011", true, RuleDiagnostic::None}, // b = p = 1 without x
        {"11110", true, RuleDiagnostic::None},        {"01111", true, RuleDiagnostic::XbpSet},
        {"00000", true, RuleDiagnostic::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nixbp);
        const auto r = model::checkFlagSet(c.nixbp[0], c.nixbp[1], c.nixbp[2], c.nixbp[3],
                                           c.nixbp[4], c.xbpRule);
        EXPECT_EQ(r.accepted, c.shown == RuleDiagnostic::None);
        EXPECT_EQ(r.diagnostic, c.shown);
        EXPECT_EQ(r.head + r.part, "");
    }
}

// The calculator asks as each flag is accepted; a row gives the flags so far (n i x b p e,
// those after the flag asked about hold leftovers the rules must not read) and the window.
TEST(Rules, CheckFlag) {
    using model::Flag;
    struct Case {
        Flag flag;
        const char* nixbpe;
        RuleDiagnostic shown;
    } cases[] = {
        // n and i complete nothing; x is the indexing rule.
        {Flag::N, "001111", RuleDiagnostic::None},
        {Flag::I, "001111", RuleDiagnostic::None},
        {Flag::X, "011000", RuleDiagnostic::IndexWithImmediate},
        {Flag::X, "101000", RuleDiagnostic::IndexWithIndirect},
        {Flag::X, "001111", RuleDiagnostic::None},
        // b with n = i = 0: the SIC form has no b bit.
        {Flag::B, "000100", RuleDiagnostic::SicFormBits},
        {Flag::B, "001100", RuleDiagnostic::SicFormBits},
        {Flag::B, "000011", RuleDiagnostic::None},
        {Flag::B, "110111", RuleDiagnostic::None},
        {Flag::B, "010100", RuleDiagnostic::None},
        {Flag::B, "100100", RuleDiagnostic::None},
        {Flag::B, "111100", RuleDiagnostic::None},
        // p: the two windows there before come first, then the SIC form, then b with p.
        {Flag::P, "111110", RuleDiagnostic::AllFlagsSet}, // b = p = 1 as well
        {Flag::P, "001110", RuleDiagnostic::XbpSet},      // SIC form and b = p = 1 as well
        {Flag::P, "000110", RuleDiagnostic::SicFormBits}, // b = p = 1 as well
        {Flag::P, "000010", RuleDiagnostic::SicFormBits},
        {Flag::P, "110110", RuleDiagnostic::BpSet},
        {Flag::P, "010110", RuleDiagnostic::BpSet},
        {Flag::P, "100110", RuleDiagnostic::BpSet},
        {Flag::P, "110011", RuleDiagnostic::None},
        {Flag::P, "111011", RuleDiagnostic::None},
        {Flag::P, "011011", RuleDiagnostic::None}, // x is not read again here
        {Flag::P, "110101", RuleDiagnostic::None},
        {Flag::P, "000001", RuleDiagnostic::None},
        {Flag::P, "001001", RuleDiagnostic::None},
        // e: format 4 with b or p, then the SIC form, which has no format 4.
        {Flag::E, "110011", RuleDiagnostic::Format4WithBp},
        {Flag::E, "110101", RuleDiagnostic::Format4WithBp},
        {Flag::E, "111101", RuleDiagnostic::Format4WithBp},
        {Flag::E, "010011", RuleDiagnostic::Format4WithBp},
        {Flag::E, "000011", RuleDiagnostic::Format4WithBp}, // SIC form as well
        {Flag::E, "000001", RuleDiagnostic::SicFormBits},
        {Flag::E, "001001", RuleDiagnostic::SicFormBits},
        {Flag::E, "110001", RuleDiagnostic::None},
        {Flag::E, "111001", RuleDiagnostic::None},
        {Flag::E, "010001", RuleDiagnostic::None},
        {Flag::E, "100001", RuleDiagnostic::None},
        {Flag::E, "110010", RuleDiagnostic::None},
        {Flag::E, "000010", RuleDiagnostic::None}, // p's own rule is asked at p
        {Flag::E, "000000", RuleDiagnostic::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.flag) << " " << c.nixbpe);
        const auto r = model::checkFlag(c.flag, flags(c.nixbpe));
        EXPECT_EQ(r.accepted, c.shown == RuleDiagnostic::None);
        EXPECT_EQ(r.diagnostic, c.shown);
        EXPECT_EQ(r.head + r.part, "");
    }
}

// Asked flag by flag, all 64 settings: exactly those of a SIC/XE instruction pass. With
// n = i = 0 that is the SIC form (x alone may be set); otherwise x only with n = i = 1, b and
// p never both, and format 4 (e = 1) only with b = p = 0.
TEST(Rules, CheckFlagPassesExactlyTheInstructionForms) {
    using model::Flag;
    int passed = 0;
    for (int bits = 0; bits < 64; ++bits) {
        std::string nixbpe;
        for (int k = 5; k >= 0; --k) {
            nixbpe.push_back(((bits >> k) & 1) != 0 ? '1' : '0');
        }
        const auto set = [&](int k) { return nixbpe[static_cast<std::size_t>(k)] == '1'; };
        const bool n = set(0), i = set(1), x = set(2), b = set(3), p = set(4), e = set(5);
        const bool instruction =
            (!n && !i) ? !b && !p && !e : (!x || (n && i)) && !(b && p) && !(e && (b || p));
        bool accepted = true;
        for (const Flag flag : {Flag::N, Flag::I, Flag::X, Flag::B, Flag::P, Flag::E}) {
            accepted = accepted && model::checkFlag(flag, flags(nixbpe.c_str())).accepted;
        }
        EXPECT_EQ(accepted, instruction) << nixbpe;
        passed += accepted ? 1 : 0;
    }
    EXPECT_EQ(passed, 18);
}

// The calculator's examples: where each is refused, and the one that passes.
TEST(Rules, CheckFlagStopsAtTheFieldThatCompletesTheCombination) {
    using model::Flag;
    struct Case {
        const char* nixbpe;
        Flag at;
        RuleDiagnostic shown;
    } cases[] = {
        {"000001", Flag::E, RuleDiagnostic::SicFormBits},   // 48 / 000001 / 1036
        {"000100", Flag::B, RuleDiagnostic::SicFormBits},   // 18 / 000100 / 6010
        {"110110", Flag::P, RuleDiagnostic::BpSet},         // 00 / 110110 / 30
        {"110011", Flag::E, RuleDiagnostic::Format4WithBp}, // 00 / 110011 / 3010
        {"110010", Flag::E, RuleDiagnostic::None},          // 18 / 110010 / 3010: 1B2010
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nixbpe);
        Flag stopped = Flag::E;
        RuleDiagnostic shown = RuleDiagnostic::None;
        for (const Flag flag : {Flag::N, Flag::I, Flag::X, Flag::B, Flag::P, Flag::E}) {
            const auto r = model::checkFlag(flag, flags(c.nixbpe));
            if (!r.accepted) {
                stopped = flag;
                shown = r.diagnostic;
                break;
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(stopped, c.at);
    }
}

// When b and p differ they select base or PC relative, and x selects the indexed variant; e then
// has no influence, so "110100" and "000101" are both BaseRelative. When b = p the path is direct,
// and e decides between the format 3 and format 4 variants: "001000" gives DirectIndexed3,
// "001001" DirectIndexed4.
TEST(ChoosePath, BitsBPXEAlone) {
    struct Case {
        const char* nixbpe;
        AddressPath path;
    } cases[] = {
        {"110100", AddressPath::BaseRelative},
        {"000101", AddressPath::BaseRelative},
        {"111100", AddressPath::BaseIndexed},
        {"001101", AddressPath::BaseIndexed},
        {"110010", AddressPath::PcRelative},
        {"110011", AddressPath::PcRelative},
        {"111010", AddressPath::PcIndexed},
        {"001011", AddressPath::PcIndexed},
        {"001000", AddressPath::DirectIndexed3},
        {"001001", AddressPath::DirectIndexed4},
        {"110000", AddressPath::Direct3},
        {"000001", AddressPath::Direct4},
        {"110110", AddressPath::Direct3},
        {"000111", AddressPath::Direct4},
        // Not reachable past the checks; b = p keeps it on the direct paths.
        {"001110", AddressPath::DirectIndexed3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model::choosePath(flags(c.nixbpe)), c.path) << c.nixbpe;
    }
}

// Blanks go, letters become upper case, and leading zeros are only partly removed. In these rows a
// run of them before another digit shrinks to half its length, rounded up: "00AB" to "0AB", "000A"
// to "00A", and seven zeros before A to four. A text of zeros alone becomes "0000", and one of
// blanks alone becomes empty. Characters that are not hexadecimal stay in, so "g1" gives "G1" and
// refusing it is left to a later step.
TEST(NormaliseAddress, BlanksCaseAndLeadingZeros) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"    ", ""},     {"0", "0000"},   {"0000", "0000"},
        {"  0 ", "0000"}, {"00AB", "0AB"},  {"000A", "00A"}, {"0012", "012"},
        {"0ABC", "0ABC"}, {"6a0", "6A0"},   {"  12", "12"},  {"1 2", "12"},
        {"00FF", "0FF"},  {"0FFF", "0FFF"}, {"100", "100"},  {"0000000A", "0000A"},
        {"g1", "G1"},     {"0 0 7", "07"},
    };
    for (const auto& [text, normal] : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(model::normaliseAddress(text), normal) << '"' << text << '"';
    }
}

// ':' comes right after '9', '@' right before 'A' and 'G' right after 'F', so these rows pin the
// edges of both ranges. The empty text passes, so a caller that needs at least one digit has to
// test for that itself.
TEST(IsHexText, DigitsAndUpperCaseLettersOnly) {
    EXPECT_TRUE(model::isHexText("0123456789ABCDEF"));
    EXPECT_TRUE(model::isHexText(""));
    EXPECT_FALSE(model::isHexText("G"));
    EXPECT_FALSE(model::isHexText("a"));
    EXPECT_FALSE(model::isHexText("1 2"));
    EXPECT_FALSE(model::isHexText(":"));
    EXPECT_FALSE(model::isHexText("@"));
}

TEST(BitPatterns, WorkedExample) {
    // Opcode 18 with n = i = 1, x = b = 0, p = 1, e = 0.
    EXPECT_EQ(model::firstDigitBits("18"), "0001");
    // The second opcode digit shares its four bits with n and i, which take the two low places: 8
    // is 1000, and n = i = 1 makes it 1011, the B of the head "1B2". A '\0' leaves a 0 in its
    // place here.
    EXPECT_EQ(model::secondDigitBits("18", '\0', '\0'), "1000");
    EXPECT_EQ(model::secondDigitBits("18", '1', '1'), "1011");
    EXPECT_EQ(model::secondDigitBits("18", '1', '\0'), "1010");
    // Only x, b, p and e are in this digit, as n and i already went into the one before. 0010 is
    // the 2 that ends the head "1B2".
    EXPECT_EQ(model::flagBits(flags("110010")), "0010");
    EXPECT_EQ(model::firstDigitBits("DC"), "1101");
    // C is 1100, and n = 0 with i = 1 gives 1101.
    EXPECT_EQ(model::secondDigitBits("DC", '0', '1'), "1101");
}

// (opcode, n i x b p e, typed address) through normalisation to the object code or the
// diagnostic; "written" is what row 19 shows afterwards: the head and the part, or the head
// digits alone of a late rejection.
TEST(Rules, EvaluateAddress) {
    struct Case {
        const char* opcode;
        const char* nixbpe;
        std::string address;
        RuleDiagnostic shown;
        const char* written;
    } cases[] = {
        // Worked example: PcRelative.
        {"18", "110010", "3010", RuleDiagnostic::None, "1B2010"},
        // Direct3.
        {"18", "110000", "FFF", RuleDiagnostic::None, "1B0FFF"},
        {"18", "110000", "1000", RuleDiagnostic::Format3FieldTooLarge, ""},
        {"18", "110000", "0", RuleDiagnostic::None, "1B0000"},
        {"18", "110000", "0000", RuleDiagnostic::None, "1B0000"},
        {"18", "110000", "00FF", RuleDiagnostic::None, "1B00FF"},
        {"18", "110000", "0FFF", RuleDiagnostic::DirectFieldTooLong, ""},
        {"18", "110000", "0010", RuleDiagnostic::None, "1B0010"},
        {"18", "110000", "000FFF", RuleDiagnostic::DirectFieldTooLong, ""},
        {"18", "110000", "g", RuleDiagnostic::NotHex, ""},
        {"00", "010000", "FFF", RuleDiagnostic::None, "010FFF"},
        {"00", "100000", "100", RuleDiagnostic::None, "020100"},
        {"3C", "000000", "3", RuleDiagnostic::None, "3C0003"},
        {"3C", "010000", "10", RuleDiagnostic::None, "3D0010"},
        // b = p = 1 without x: the direct paths, with the b and p bits in the head.
        {"18", "110110", "10", RuleDiagnostic::None, "1B6010"},
        {"18", "110110", "1000", RuleDiagnostic::Format3FieldTooLarge, ""},
        {"18", "110111", "10", RuleDiagnostic::None, "1B700010"},
        // Direct4.
        {"18", "110001", "C303", RuleDiagnostic::None, "1B10C303"},
        {"18", "110001", "C304", RuleDiagnostic::BeyondMemory, ""},
        {"18", "110001", "0", RuleDiagnostic::None, "1B100000"},
        {"18", "110001", "000C303", RuleDiagnostic::None, "1B10C303"},
        {"00", "010001", "1000", RuleDiagnostic::None, "01101000"},
        {"48", "110001", "1036", RuleDiagnostic::None, "4B101036"},
        {"00", "110001", "C303", RuleDiagnostic::None, "0310C303"},
        // BaseRelative.
        {"18", "110100", "5FFF", RuleDiagnostic::BelowBase, ""},
        {"18", "110100", "6000", RuleDiagnostic::None, "1B4000"},
        {"18", "110100", "6FFF", RuleDiagnostic::None, "1B4FFF"},
        {"18", "110100", "7000", RuleDiagnostic::BaseDisplacementTooLong, "1B4"},
        {"18", "110100", "C303", RuleDiagnostic::BaseDisplacementTooLong, "1B4"},
        {"18", "110100", "C304", RuleDiagnostic::AboveMemoryBase, ""},
        {"18", "110101", "6010", RuleDiagnostic::None, "1B5010"},
        {"18", "110101", "C304", RuleDiagnostic::BeyondMemory, ""},
        {"18", "110101", "C303", RuleDiagnostic::BaseDisplacementTooLong, "1B5"},
        // BaseIndexed: the one flag set that rejects before the head is written.
        {"18", "111100", "608F", RuleDiagnostic::BelowBaseIndex, ""},
        {"18", "111100", "6090", RuleDiagnostic::None, "1BC000"},
        {"18", "111100", "708F", RuleDiagnostic::None, "1BCFFF"},
        {"18", "111100", "7090", RuleDiagnostic::BaseIndexDisplacementTooLong, ""},
        {"18", "001100", "7090", RuleDiagnostic::BaseIndexDisplacementTooLong, "18C"},
        {"18", "001100", "6090", RuleDiagnostic::None, "18C000"},
        {"18", "111101", "7090", RuleDiagnostic::BaseIndexDisplacementTooLong, "1BD"},
        {"18", "111101", "C304", RuleDiagnostic::BeyondMemory, ""},
        {"18", "111100", "FFFF", RuleDiagnostic::BaseIndexDisplacementTooLong, ""},
        // PcRelative: a signed displacement, 800H below (PC) = 3000H to 7FFH above it.
        {"18", "110010", "27FF", RuleDiagnostic::BelowPc, ""},
        {"18", "110010", "2800", RuleDiagnostic::None, "1B2800"},
        {"00", "110010", "2800", RuleDiagnostic::None, "032800"},
        {"3C", "110010", "2FEC", RuleDiagnostic::None, "3F2FEC"},
        {"18", "110010", "2FFF", RuleDiagnostic::None, "1B2FFF"},
        {"18", "110010", "3000", RuleDiagnostic::None, "1B2000"},
        {"00", "110010", "37FF", RuleDiagnostic::None, "0327FF"},
        {"18", "110010", "3800", RuleDiagnostic::PcDisplacementTooLong, "1B2"},
        {"18", "110010", "3FFF", RuleDiagnostic::PcDisplacementTooLong, "1B2"},
        {"18", "110010", "FFFF", RuleDiagnostic::PcDisplacementTooLong, "1B2"},
        {"18", "110010", "0", RuleDiagnostic::BelowPc, ""},
        {"18", "110011", "3010", RuleDiagnostic::None, "1B3010"},
        {"18", "110011", "2800", RuleDiagnostic::None, "1B3800"},
        {"18", "110011", "3800", RuleDiagnostic::PcDisplacementTooLong, "1B3"},
        {"18", "110011", "C304", RuleDiagnostic::BeyondMemory, ""},
        // PcIndexed: the same reach around (PC) + (X) = 3090H.
        {"18", "111010", "288F", RuleDiagnostic::BelowPcIndex, ""},
        {"00", "111010", "2890", RuleDiagnostic::None, "03A800"},
        {"18", "111010", "308F", RuleDiagnostic::None, "1BAFFF"},
        {"18", "111010", "3090", RuleDiagnostic::None, "1BA000"},
        {"00", "111010", "388F", RuleDiagnostic::None, "03A7FF"},
        {"18", "111010", "3890", RuleDiagnostic::PcIndexDisplacementTooLong, "1BA"},
        {"18", "111010", "408F", RuleDiagnostic::PcIndexDisplacementTooLong, "1BA"},
        // DirectIndexed3: the field is the address; the machine adds (X).
        {"18", "001000", "10", RuleDiagnostic::None, "188010"},
        {"0C", "001000", "10", RuleDiagnostic::None, "0C8010"},
        {"54", "001000", "30", RuleDiagnostic::None, "548030"},
        {"00", "001000", "F70", RuleDiagnostic::None, "008F70"},
        {"18", "001000", "FFF", RuleDiagnostic::None, "188FFF"},
        {"18", "001000", "0FFF", RuleDiagnostic::None, "188FFF"},
        {"18", "001000", "0000", RuleDiagnostic::None, "188000"},
        {"18", "001000", "1000", RuleDiagnostic::Format3FieldTooLarge, ""},
        {"00", "111000", "30", RuleDiagnostic::None, "038030"},
        // DirectIndexed4.
        {"18", "001001", "0", RuleDiagnostic::None, "18900000"},
        {"18", "001001", "C303", RuleDiagnostic::None, "1890C303"},
        {"18", "001001", "C304", RuleDiagnostic::BeyondMemory, ""},
        {"00", "111001", "1000", RuleDiagnostic::None, "03901000"},
        {"00", "111001", "100", RuleDiagnostic::None, "03900100"},
        // Texts far longer than any field: refused like the largest addresses.
        {"18", "110011", std::string(40, 'F'), RuleDiagnostic::BeyondMemory, ""},
        {"18", "110010", std::string(40, 'F'), RuleDiagnostic::PcDisplacementTooLong, "1B2"},
        {"18", "110100", std::string(40, 'F'), RuleDiagnostic::AboveMemoryBase, ""},
        // Normalisation leaves about half of a long run of zeros: still too long for Direct3.
        {"18", "110000", std::string(40, '0') + "1", RuleDiagnostic::DirectFieldTooLong, ""},
        // An opcode that is not two hexadecimal digits.
        {"1", "110000", "10", RuleDiagnostic::NotHex, ""},
        {"1G", "110000", "10", RuleDiagnostic::NotHex, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.opcode) + " " + c.nixbpe + " " + c.address.substr(0, 12));
        const std::string address = model::normaliseAddress(c.address);
        const auto r = model::evaluateAddress(c.opcode, flags(c.nixbpe), address);
        EXPECT_EQ(r.accepted, c.shown == RuleDiagnostic::None);
        EXPECT_EQ(r.diagnostic, c.shown);
        const std::string_view written = c.written;
        if (r.accepted) {
            EXPECT_EQ(r.head, written.substr(0, 3));
            EXPECT_EQ(r.part, written.substr(3));
        } else {
            EXPECT_EQ(r.head, written);
            EXPECT_EQ(r.part, "");
        }
    }
}

} // namespace
