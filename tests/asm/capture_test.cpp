#include "asm/capture.hpp"

#include "support/machine_fixture.hpp"
#include "toolkit/screen.hpp"

#include <string>

using platform::KeyScript;
using testsupport::MachineTest;

namespace {

class CaptureLine : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
    }

    // Types a line and captures it, with the flags as the earlier lines left them.
    sxasm::CapturedLine capture(std::string_view typed) {
        // The script must be set before the call, because captureLine reads its keys while it
        // runs.
        m.setScript(KeyScript().text(typed).enter());
        std::string line;
        sxasm::CapturedLine out;
        sxasm::captureLine(line, flags, out, false);
        // Each line must use up its whole script and give back every screen it saved.
        EXPECT_EQ(m.keysLeft(), 0U);
        EXPECT_EQ(m.liveImages(), 0);
        return out;
    }

    // The order is n, i, x, b, p, e, so "010000" means that only i is set.
    std::string flagText() const { return {flags.n, flags.i, flags.x, flags.b, flags.p, flags.e}; }

    model::Flags flags;
};

} // namespace

TEST_F(CaptureLine, SplitsTheLineAndKeepsFlagsUntilALineProducesThem) {
    EXPECT_EQ(flagText(), std::string(6, '\0')) << "before any line the flags are code 0";

    auto c = capture("lda #5");
    EXPECT_EQ(c.mnemonic, "LDA");
    EXPECT_EQ(c.operand, "5");
    EXPECT_TRUE(c.flagsProduced);
    EXPECT_EQ(flagText(), "010000");

    c = capture("LDA"); // one word: no operand, no analysis
    EXPECT_EQ(c.mnemonic, "LDA");
    EXPECT_EQ(c.operand, "");
    EXPECT_FALSE(c.flagsProduced);
    EXPECT_EQ(flagText(), "010000");

    c = capture("+RSUB"); // the "+" goes only with an analysed operand
    EXPECT_EQ(c.mnemonic, "+RSUB");
    EXPECT_EQ(c.operand, "");
    EXPECT_FALSE(c.flagsProduced);
    EXPECT_EQ(flagText(), "010000");

    c = capture("JEQ BUF"); // rejected operand: flags untouched
    EXPECT_EQ(c.operand, std::string(4, static_cast<char>(0xB2)));
    EXPECT_FALSE(c.flagsProduced);
    EXPECT_EQ(flagText(), "010000");

    c = capture("  LDA   00"); // leading blanks go; "00" becomes "0"
    EXPECT_EQ(c.mnemonic, "LDA");
    EXPECT_EQ(c.operand, "0");
    EXPECT_EQ(flagText(), "000000");

    c = capture("+LDA 1 2"); // only two words count
    EXPECT_EQ(c.mnemonic, "LDA");
    EXPECT_EQ(c.operand, "1");
    EXPECT_EQ(flagText(), "110001");

    c = capture("rsub"); // RSUB alone is read as RSUB 0
    EXPECT_EQ(c.mnemonic, "RSUB");
    EXPECT_EQ(c.operand, "0");
    EXPECT_TRUE(c.flagsProduced);
    EXPECT_EQ(flagText(), "000000");

    c = capture("SVC 00");
    EXPECT_EQ(c.operand, "0") << "the SVC rule sees the shortened number";
    EXPECT_FALSE(c.exitRequested);
}

// All three keys go to a single call; had an empty Enter ended it, keys would be left over.
TEST_F(CaptureLine, EmptyEnterEditsAgainAndEscRequestsTheExit) {
    m.setScript(KeyScript().enter().enter().esc());
    std::string line;
    sxasm::CapturedLine out;
    sxasm::captureLine(line, flags, out, false);
    EXPECT_TRUE(out.exitRequested);
    EXPECT_EQ(m.keysLeft(), 0U);
    EXPECT_TRUE(m.tones().empty()) << "no animation ran";
}
