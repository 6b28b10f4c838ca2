#include "stress/stress_harness.hpp"
#include "support/programs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace testsupport {
// A run's name in gtest's messages.
void PrintTo(const ProgramEntry& entry, std::ostream* out) {
    *out << entry.name;
}
} // namespace testsupport

namespace {

using testsupport::ProgramEntry;

class SeededNoise : public ::testing::TestWithParam<ProgramEntry> {};

TEST_P(SeededNoise, ProgramSurvives) {
    const ProgramEntry& program = GetParam();
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const auto out =
            stress::runChecked(program.body, stress::randomStream(program.program, seed));
        ASSERT_TRUE(out.ok) << "seed " << seed << ": " << out.failure;
    }
}

std::string programName(const ::testing::TestParamInfo<ProgramEntry>& param) {
    return std::string(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, SeededNoise, ::testing::ValuesIn(testsupport::Programs),
                         programName);

} // namespace

// The checker itself must catch what it claims to catch.
TEST(RandomStreams, TheCheckerReportsLeaksWrongExitsAndExhaustion) {
    // Exits with code 0, so the unreleased image is the only thing left to report.
    const auto leaky = stress::runChecked(
        [] {
            platform::machine().allocateImage();
            platform::machine().exit(0);
        },
        platform::KeyScript());
    EXPECT_FALSE(leaky.ok);
    EXPECT_NE(leaky.failure.find("never freed"), std::string::npos);

    const auto wrongCode =
        stress::runChecked([] { platform::machine().exit(1); }, platform::KeyScript());
    EXPECT_FALSE(wrongCode.ok);

    // The loop has no end of its own: the fourth read finds the script empty, and the exception
    // thrown there stops it.
    const auto hungry = stress::runChecked(
        [] {
            for (;;) {
                platform::machine().readKey();
            }
        },
        platform::KeyScript().text("abc"));
    EXPECT_FALSE(hungry.ok);
    EXPECT_NE(hungry.failure.find("ran out"), std::string::npos);

    const auto badClock = stress::runChecked(
        [] {
            auto& m = platform::machine();
            auto previous = m.tickHandler();
            m.setTickHandler([previous] { previous(); }); // hooks in front but draws no clock
            // Lets ticks run; the cells where the clock belongs hold no digits.
            m.delay(200);
            m.exit(0);
        },
        platform::KeyScript());
    EXPECT_FALSE(badClock.ok);
}
