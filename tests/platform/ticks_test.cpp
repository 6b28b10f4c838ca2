#include "platform/ticks.hpp"

#include "platform/core.hpp"

#include <gtest/gtest.h>

#include <cstdint>

using platform::tickMoment;
using platform::TickSchedule;

namespace {

// A tick handler that stands for the clock: it writes one cell, counts its runs and holds the
// ticks until a moment the test sets.
struct Clock {
    TickSchedule schedule;
    platform::ScreenMemory screen{};
    long runs = 0;
    std::int64_t holdUntil = TickSchedule::Never;
    bool holds = true;
    TickSchedule::Tick tick = [this] {
        ++runs;
        screen[0] = static_cast<std::uint8_t>('0' + runs % 10);
        if (holds) {
            schedule.hold(holdUntil, 0, 2);
        }
    };

    long runDue(std::int64_t now) { return schedule.runDue(now, screen, tick); }
    bool repair(std::int64_t now) { return schedule.repair(now, screen, tick); }
    std::int64_t wakeAt() const { return schedule.wakeAt(screen); }
};

} // namespace

TEST(TickSchedule, WakingLateRunsEveryTickThatWasDue) {
    Clock c;
    c.holdUntil = 1'000'000;
    // Nothing held yet: the first tick is wanted on time.
    EXPECT_EQ(c.wakeAt(), tickMoment(1));
    EXPECT_EQ(c.runDue(tickMoment(1)), 1);
    EXPECT_EQ(c.wakeAt(), 1'000'000);
    // Woken at the hold's end, the machine runs the 17 ticks it slept past, then the count is
    // that of the grid.
    EXPECT_EQ(c.runDue(1'000'000), 17);
    EXPECT_EQ(c.runs, 18);
    EXPECT_EQ(c.schedule.ticksRun(), 18);
    EXPECT_EQ(c.runDue(1'000'001), 0);
}

TEST(TickSchedule, AHoldEndingBetweenTwoGridMomentsRunsATickThereAndTheGridCatchesUp) {
    Clock c;
    c.holdUntil = tickMoment(2) - 10'000; // a second that turns before the second tick
    c.runDue(tickMoment(1));
    EXPECT_EQ(c.wakeAt(), tickMoment(2) - 10'000);
    c.holdUntil = TickSchedule::Never;
    EXPECT_EQ(c.runDue(tickMoment(2) - 10'000), 1); // the second tick, ahead of the grid
    // Its own moment brings no second run of it; the next moment brings the next tick.
    EXPECT_EQ(c.runDue(tickMoment(2)), 0);
    EXPECT_EQ(c.runDue(tickMoment(3)), 1);
    EXPECT_EQ(c.runs, 3);
    // A hold that ends after grid moments passed is kept by the ticks of those moments.
    c.holdUntil = tickMoment(5) + 10'000;
    c.runDue(tickMoment(4));
    EXPECT_EQ(c.runDue(tickMoment(5) + 10'000), 1);
    EXPECT_EQ(c.runs, 5);
}

TEST(TickSchedule, WhatTheProgramDrewOverIsRepairedByATickAheadOfTheGridButNotWithoutBound) {
    Clock c;
    c.holdUntil = TickSchedule::Never;
    c.runDue(tickMoment(1));
    EXPECT_EQ(c.wakeAt(), TickSchedule::Never);
    const std::int64_t now = tickMoment(1) + 1'000;
    EXPECT_FALSE(c.repair(now)); // nothing drawn over
    c.screen[1] = 0x70;          // the attribute of the cell the tick drew
    EXPECT_TRUE(c.repair(now));
    EXPECT_EQ(c.runs, 2);
    EXPECT_FALSE(c.repair(now));
    // Drawn over again and again before the grid moves on: four ticks ahead at most (one of
    // them the repair above), then the repair waits for the grid, which the machine wakes for.
    long repairs = 0;
    for (int k = 0; k < 10; ++k) {
        c.screen[1] = static_cast<std::uint8_t>(k);
        repairs += c.repair(now) ? 1 : 0;
    }
    EXPECT_EQ(repairs, 3);
    EXPECT_EQ(c.wakeAt(), tickMoment(c.runs + 1));
    // Until the grid is level, its moments run no tick.
    EXPECT_EQ(c.runDue(tickMoment(c.runs)), 0);
}

TEST(TickSchedule, AHandlerJustInstalledOrChangedRunsBeforeTheScreenIsShown) {
    Clock c;
    c.holdUntil = TickSchedule::Never;
    c.schedule.soon(); // installed before the first grid moment
    const std::int64_t early = tickMoment(1) - 20'000;
    EXPECT_TRUE(c.repair(early));
    EXPECT_EQ(c.runs, 1);
    EXPECT_FALSE(c.repair(early)); // known now, and not drawn over
    EXPECT_EQ(c.runDue(tickMoment(1)), 0) << "the grid catches up with the tick that ran ahead";
    EXPECT_EQ(c.runDue(tickMoment(2)), 1);
    // The program changes what it shows: again before the next frame, not at the grid.
    c.schedule.soon();
    EXPECT_TRUE(c.repair(tickMoment(2) + 1'000));
    EXPECT_EQ(c.runs, 3);
}

TEST(TickSchedule, HandlersThatSayNothingOrAskForEveryTick) {
    Clock quiet;
    quiet.holds = false;
    quiet.runDue(tickMoment(1));
    EXPECT_EQ(quiet.wakeAt(), TickSchedule::Never);
    quiet.screen[0] = 'x'; // no cells of its own: nothing to repair
    EXPECT_FALSE(quiet.repair(tickMoment(1) + 1));
    quiet.schedule.soon(); // the program changed what the handler shows
    EXPECT_EQ(quiet.wakeAt(), tickMoment(2));

    Clock eager;
    eager.holdUntil = 0; // a moment not after its own tick: the next tick on time
    eager.runDue(tickMoment(1));
    EXPECT_EQ(eager.wakeAt(), tickMoment(2));
}

TEST(TickSchedule, FarBehindTheMissedTicksAreSkippedButTheLast) {
    Clock c;
    c.holdUntil = TickSchedule::Never;
    c.runDue(tickMoment(1));
    // Stopped for a minute: one tick, not a thousand.
    EXPECT_EQ(c.runDue(60'000'000), 1);
    EXPECT_EQ(c.runDue(60'000'000 + 60'000), 1);
}
