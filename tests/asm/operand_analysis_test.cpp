#include "asm/capture.hpp"

#include "platform/cp437.hpp"
#include "support/machine_fixture.hpp"
#include "toolkit/screen.hpp"

#include <string>

using platform::KeyScript;
using platform::operator""_cp;
using testsupport::MachineTest;

namespace {

// Flags that no analysis produces (b and p are never 1): they show when a rule left them.
constexpr model::Flags Untouched{'1', '1', '1', '1', '1', '1'};

// The order n, i, x, b, p, e is the one the tables use: "010001" has i and e set.
std::string flagText(const model::Flags& f) {
    return {f.n, f.i, f.x, f.b, f.p, f.e};
}

class OperandAnalysis : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
    }

    struct Outcome {
        std::string mnemonic;
        std::string operand;
        std::string flags;
        bool produced = false;
    };

    // The strings are taken by value because analyseOperand rewrites them in place; the copies
    // carry the result back. "+JSUB" with "1000" returns "JSUB", "1000" and flags "000001".
    Outcome analyse(std::string mnemonic, std::string operand) {
        model::Flags flags = Untouched;
        bool produced = false;
        sxasm::analyseOperand(mnemonic, operand, flags, produced);
        return {mnemonic, operand, flagText(flags), produced};
    }
};

// A rejected operand is replaced by these four shade characters. They are compared as code page
// 437 bytes, one per cell, not as UTF-8.
const std::string Shade = "▓▓▓▓"_cp;
const std::string Kept = flagText(Untouched);

} // namespace

TEST_F(OperandAnalysis, AddressOperandsOfFormats34AndUnknownMnemonics) {
    struct Case {
        const char* mnemonic;
        const char* operand;
        const char* wantMnemonic;
        std::string wantOperand;
        std::string wantFlags; // n i x b p e
    } cases[] = {
        {"LDA", "#1000", "LDA", "1000", "010000"},
        {"LDA", "@100", "LDA", "100", "100000"},
        {"LDA", "18", "LDA", "18", "000000"},
        {"+JSUB", "1000", "JSUB", "1000", "110001"}, // format 4 is no SIC form: n = i = 1
        {"+LDA", "#1000", "LDA", "1000", "010001"},
        {"LDA", "@2F,X", "LDA", "@2F", "001000"}, // the prefix stays for the main loop
        {"LDA", "#10,X", "LDA", "#10", "001000"},
        {"+LDA", "100,X", "LDA", "100", "111001"},
        {"+J", "@30", "J", "30", "100001"},
        {"LDA", ",X", "LDA", "", "001000"},     // nothing left before the suffix
        {"LDA", "ZZ,X", "LDA", "ZZ", "001000"}, // the indexed rule checks no digits
        {"STA", "100,Y", "STA", Shade, Kept},
        {"LDA", "BUFFER", "LDA", Shade, Kept},
        {"LDA", "#", "LDA", Shade, Kept},
        {"LDA", "##5", "LDA", Shade, Kept},
        {"LDA", "100,", "LDA", Shade, Kept}, // a final comma counts as not followed by X
        {"LDA", "1,X2", "LDA", Shade, Kept},
        {"LDA", "ADD", "LDA", Shade, Kept},      // a mnemonic is no address
        {"+LDA", "ADD", "LDA", "ADD", "110001"}, // the "+" hides the mnemonic test
        {"+LDA", "BUF", "+LDA", Shade, Kept},    // rejected: the "+" stays
        {"FOO", "@10", "FOO", "10", "100000"},
        {"FOO", "10,X", "FOO", "10", "001000"},
        {"FIX", "5", "FIX", "5", "000000"},
        {"FIX", "#5", "FIX", "5", "010000"},
        {"FIX", "X", "FIX", Shade, Kept},
        {"FIX", "5,X", "FIX", Shade, Kept}, // format 1 has no indexed rule
    };
    for (const auto& c : cases) {
        const Outcome out = analyse(c.mnemonic, c.operand);
        const bool produced = c.wantFlags != Kept;
        EXPECT_EQ(out.mnemonic, c.wantMnemonic) << c.mnemonic << " " << c.operand;
        EXPECT_EQ(out.operand, c.wantOperand) << c.mnemonic << " " << c.operand;
        EXPECT_EQ(out.flags, c.wantFlags) << c.mnemonic << " " << c.operand;
        EXPECT_EQ(out.produced, produced) << c.mnemonic << " " << c.operand;
    }
}

// The shifts carry the count less one; two digits are left for the length check of format 2.
TEST_F(OperandAnalysis, RegisterOperandsOfFormat2) {
    struct Case {
        const char* mnemonic;
        const char* operand;
        const char* want;
    } cases[] = {
        {"CLEAR", "X", "10"},      {"TIXR", "T", "50"},       {"CLEAR", "F", "60"},
        {"CLEAR", "XA", "XA0"},    {"CLEAR", "PC", ","},      {"CLEAR", "SW", ","},
        {"CLEAR", "5", ","},       {"CLEAR", "A,B", ",,"},    {"TIXR", "A,", ",,"},
        {"ADDR", "A,S", "04"},     {"RMO", "SW,A", "90"},     {"ADDR", "PC,A", "80"},
        {"ADDR", "PCX,A", "80"},   {"COMPR", "F,SW", "69"},   {"SUBR", "L,B", "23"},
        {"ADDR", "A", ","},        {"ADDR", "A,", ","},       {"ADDR", "A,BX", ","},
        {"ADDR", "A,7", ","},      {"ADDR", "AX,S", ","},     {"MULR", ",S", ","},
        {"SHIFTL", "T,3", "52"},   {"SHIFTR", "A,12", "012"}, {"SHIFTL", "S,A", "49"},
        {"SHIFTL", "T,10", "510"}, {"SHIFTR", "T,1", "50"},   {"SHIFTR", "A,C", "0B"},
        {"SHIFTL", "X,F", "1E"},   {"SHIFTR", "L,B", "2A"},   {"SHIFTL", "A,01", "001"},
        {"SHIFTL", "A", ","},      {"SHIFTR", "Q,1", ","},    {"SVC", "5", "5"},
        {"SVC", "F", "F"},         {"SVC", "0", "0"},
    };
    for (const auto& c : cases) {
        const Outcome out = analyse(c.mnemonic, c.operand);
        EXPECT_EQ(out.operand, c.want) << c.mnemonic << " " << c.operand;
        EXPECT_EQ(out.mnemonic, c.mnemonic);
        EXPECT_EQ(out.flags, Kept) << c.mnemonic << " " << c.operand;
        EXPECT_FALSE(out.produced);
    }
}

// A bad SVC number or shift count shows its window, then leaves the marker ",". A shift
// count of 0, or none, cannot be encoded (r2 holds the count less one).
TEST_F(OperandAnalysis, BadCountsShowTheirWindowAndRestoreTheScreen) {
    const char* cases[][3] = {
        {"SVC", "10", "0"},     {"SVC", "X", "0"},       {"SVC", "G", "0"},
        {"SHIFTL", "A,X", "1"}, {"SHIFTR", "T,PC", "1"}, {"SHIFTL", "B,1G", "1"},
        {"SHIFTL", "A,", "1"},  {"SHIFTL", "T,0", "1"},  {"SHIFTR", "S,0", "1"}};
    for (const auto& c : cases) {
        const std::string window =
            std::string("El valor de \"n\" tiene que ser entre [") + c[2] + "..F]";
        const platform::ScreenMemory before = m.screen();
        m.setScript(KeyScript().key('x').enter());
        bool seen = false;
        m.setWaitObserver([&] {
            seen = seen || (testsupport::textAt(m.screen(), 22, 13, 42) == window &&
                            testsupport::textAt(m.screen(), 25, 17, 31) ==
                                "PULSE  <ENTER>  PARA  CONTINUAR");
        });
        m.clearTones();
        const Outcome out = analyse(c[0], c[1]);
        EXPECT_EQ(out.operand, ",") << c[0] << " " << c[1];
        EXPECT_TRUE(seen) << c[0] << " " << c[1];
        EXPECT_EQ(m.keysLeft(), 0U) << "the window closes on Enter only";
        EXPECT_FALSE(m.tones().empty()) << "the siren sounds";
        EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
        EXPECT_EQ(m.liveImages(), 0);
    }
}
