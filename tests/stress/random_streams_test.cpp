/*
 * Feeds seeded random key streams to both whole programs and expects each run to pass the harness
 * checks. The last test turns this round: it hands runChecked small bodies that misbehave in one
 * known way and expects a failure, so a checker that accepts everything would be noticed.
 */
#include "asm/assembler.hpp"
#include "calc/calculator.hpp"
#include "stress/stress_harness.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::function<void()> assembler = [] { sxasm::runAssembler(); };
const std::function<void()> calculator = [] { sxcalc::runCalculator(); };

void runSeeds(stress::Program program, const std::function<void()>& body, std::uint64_t first,
              int count) {
    for (int k = 0; k < count; ++k) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
        const auto out = stress::runChecked(body, stress::randomStream(program, seed));
        // Ends this helper at the first failing seed; the seed in the message is enough to rebuild
        // the stream.
        ASSERT_TRUE(out.ok) << "seed " << seed << ": " << out.failure;
    }
}

} // namespace

TEST(RandomStreams, AssemblerSurvivesSeededNoise) {
    runSeeds(stress::Program::Assembler, assembler, 1, 150);
}

TEST(RandomStreams, CalculatorSurvivesSeededNoise) {
    runSeeds(stress::Program::Calculator, calculator, 1, 150);
}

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
