#include "runtime/clock.hpp"
#include "runtime/startup.hpp"
#include "toolkit/window.hpp"

#include "runtime_fixture.hpp"

using platform::KeyScript;
using platform::TimeOfDay;
using runtimetest::RuntimeTest;
using testsupport::colourIs;
using testsupport::sameScreen;
using testsupport::textAt;
using testsupport::textIs;

using toolkit::Colour;

namespace {

// A PC tick comes about every 55 ms, so a delay of 60 ms contains one wherever it starts, and
// sometimes two. Tests that need an exact tick count call the handler directly instead.
class Clock : public RuntimeTest {
  protected:
    // Lets the virtual clock run past at least one tick.
    void oneTick() { m.delay(60); }
};

} // namespace

TEST_F(Clock, ShowsTheTimeOfDayAsHoursMinutesDotSeconds) {
    // The fourth number of a start time is hundredths of a second. From 23:59:59.99 the first
    // tick, some 55 ms later, falls at about 00:00:00.04, so the clock must show midnight.
    struct Case {
        TimeOfDay start;
        const char* text;
    } cases[] = {
        {{9, 5, 7, 0}, "09:05.07"},     {{0, 0, 0, 0}, "00:00.00"},
        {{23, 59, 59, 99}, "00:00.00"}, // the first tick falls after midnight
        {{23, 59, 59, 0}, "23:59.59"},  {{12, 30, 45, 50}, "12:30.45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::HeadlessMachine fresh;
        platform::bindMachine(&fresh);
        // The runtime's state outlives each machine, so it is reset after binding to keep the
        // previous pass out of this one.
        runtime::resetState();
        fresh.setStartTime(c.start);
        runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
        runtime::showClock(true);
        fresh.delay(60);
        EXPECT_TRUE(textIs(fresh.screen(), 71, 25, c.text));
        EXPECT_TRUE(colourIs(fresh.screen(), 71, 25, 8, 0, 7));
        runtime::removeClock();
        EXPECT_EQ(fresh.liveImages(), 0);
    }
    // The last fresh machine is already destroyed here, so the fixture's own machine has to be
    // bound again before anything else runs.
    platform::bindMachine(&m);
}

TEST_F(Clock, IsDrawnOnlyWhereItsEightCellsFitOneRow) {
    // Column 72 draws, filling columns 72 to 79, and 73 does not. The rejected cases also cover
    // rows and columns outside the screen, where a cell offset would point to the wrong place.
    struct Case {
        int column, row;
        bool drawn;
    } cases[] = {{72, 25, true}, {1, 1, true},    {73, 25, false}, {80, 1, false},
                 {0, 25, false}, {71, 26, false}, {71, 0, false},  {-5, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        patternScreen();
        const platform::ScreenMemory before = screen();
        runtime::installClock(c.column, c.row, Colour::White, Colour::Blue);
        runtime::showClock(true);
        const long ticks = m.ticksRun();
        oneTick();
        EXPECT_GT(m.ticksRun(), ticks); // the previous handler runs in every case
        if (c.drawn) {
            EXPECT_TRUE(textIs(screen(), c.column, c.row, "10:00.00"));
            EXPECT_TRUE(colourIs(screen(), c.column, c.row, 8, 15, 1));
            // Only the eight cells changed.
            platform::ScreenMemory expected = before;
            // Eight cells are 16 bytes, character and attribute in turn. Copying just those from
            // the live screen into the earlier picture makes the comparison fail on a change to
            // any other byte.
            for (int i = 0; i < 16; ++i) {
                const auto at = static_cast<std::size_t>(platform::cellOffset(c.column, c.row) + i);
                expected[at] = screen()[at];
            }
            EXPECT_TRUE(sameScreen(expected, screen()));
        } else {
            EXPECT_TRUE(sameScreen(before, screen()));
        }
        // Hiding also runs in the cases that drew nothing, where it must not write saved cells to
        // a place that was refused.
        runtime::showClock(false);
        EXPECT_TRUE(sameScreen(before, screen()));
        runtime::removeClock();
    }
}

TEST_F(Clock, RepaintsItsCellsAtTheNextTickAfterTheProgramDrawsOverThem) {
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    runtime::showClock(true);
    oneTick();
    toolkit::writeAt(65, 25, {Colour::White, Colour::Blue}, "##########");
    EXPECT_TRUE(textIs(screen(), 71, 25, "####"));
    oneTick();
    EXPECT_TRUE(textIs(screen(), 65, 25, "######10:00.00"));
    EXPECT_TRUE(colourIs(screen(), 71, 25, 8, 0, 7));
    runtime::removeClock();
}

TEST_F(Clock, HidingPutsBackExactlyTheCellsUnderTheClock) {
    patternScreen();
    const platform::ScreenMemory before = screen();
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    EXPECT_TRUE(sameScreen(before, screen())); // nothing drawn until shown
    oneTick();
    EXPECT_TRUE(sameScreen(before, screen()));
    runtime::showClock(true);
    oneTick();
    toolkit::writeAt(70, 25, {Colour::White, Colour::Blue},
                     "ZZZZZ"); // over the clock: lost when it hides
    oneTick();
    runtime::showClock(false);
    platform::ScreenMemory expected = before;
    expected[static_cast<std::size_t>(platform::cellOffset(70, 25))] = 'Z';
    expected[static_cast<std::size_t>(platform::cellOffset(70, 25)) + 1] = 0x1F;
    EXPECT_TRUE(sameScreen(expected, screen()));
    // Hidden: the ticks draw nothing; hiding again puts the saved cells back once more.
    toolkit::writeAt(71, 25, {Colour::White, Colour::Blue}, "program!");
    oneTick();
    EXPECT_TRUE(textIs(screen(), 71, 25, "program!"));
    runtime::showClock(false);
    EXPECT_TRUE(sameScreen(expected, screen()));
    runtime::removeClock();
}

TEST_F(Clock, EveryShowSavesTheCellsThenUnderTheClock) {
    patternScreen();
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    runtime::showClock(true);
    oneTick();
    const std::string shown = textAt(screen(), 71, 25, 8);
    runtime::showClock(true); // saves the clock's own text as the cells under it
    toolkit::writeAt(71, 25, {Colour::White, Colour::Blue}, "ZZZZZZZZ");
    runtime::showClock(false);
    EXPECT_TRUE(textIs(screen(), 71, 25, shown));
    EXPECT_TRUE(colourIs(screen(), 71, 25, 8, 0, 7));
    runtime::removeClock();
}

TEST_F(Clock, ShowBeforeInstallAndHideWithoutShowDoNothing) {
    patternScreen();
    const platform::ScreenMemory before = screen();
    // A show without an installed clock is dropped, not remembered, so the install that follows
    // starts hidden.
    runtime::showClock(true);
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    oneTick();
    EXPECT_TRUE(sameScreen(before, screen())); // still hidden
    runtime::showClock(false);                 // no strip was saved
    EXPECT_TRUE(sameScreen(before, screen()));
    runtime::removeClock();
}

TEST_F(Clock, RemovingUnhooksFreesAndIsIdempotent) {
    const long baseline = m.liveImages();
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    EXPECT_EQ(m.liveImages(), baseline + 1);
    runtime::showClock(true);
    oneTick();
    runtime::removeClock();
    EXPECT_EQ(m.liveImages(), baseline);
    runtime::removeClock();
    EXPECT_EQ(m.liveImages(), baseline);
    // The strip is left as it was and no tick draws any more.
    toolkit::writeAt(71, 25, {Colour::White, Colour::Blue}, "--------");
    oneTick();
    EXPECT_TRUE(textIs(screen(), 71, 25, "--------"));
    // The machine's own tick work is what remains hooked.
    const long ticks = m.ticksRun();
    m.tickHandler()();
    EXPECT_EQ(m.ticksRun(), ticks + 1);
}

TEST_F(Clock, ASecondInstallKeepsOneHookAndOneBuffer) {
    patternScreen();
    const platform::ScreenMemory before = screen();
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    runtime::showClock(true);
    oneTick();
    runtime::installClock(1, 1, Colour::White, Colour::Red);
    EXPECT_EQ(m.liveImages(), 1);
    // One tick of the hook runs the machine's work exactly once.
    const long ticks = m.ticksRun();
    m.tickHandler()();
    EXPECT_EQ(m.ticksRun(), ticks + 1);
    // The clock moved: its old cells are back, the new place shows it.
    EXPECT_TRUE(textIs(screen(), 71, 25, testsupport::textAt(before, 71, 25, 8)));
    // The direct handler call above drew this: installing again while shown keeps the clock shown,
    // and the tick paints it at the new place.
    EXPECT_TRUE(textIs(screen(), 1, 1, "10:00.00"));
    EXPECT_TRUE(colourIs(screen(), 1, 1, 8, 15, 4));
    runtime::showClock(false);
    EXPECT_TRUE(sameScreen(before, screen()));
    runtime::removeClock();
    // One removal undoes both installs, because the second reused the hook and the image of the
    // first.
    EXPECT_EQ(m.liveImages(), 0);
    m.tickHandler()();
    EXPECT_EQ(m.ticksRun(), ticks + 2);
}

TEST_F(Clock, TooLittleHeapEndsTheRunThroughTheFatalStop) {
    // A full screen of 80 by 25 cells at two bytes each takes 4000 bytes, so this limit is one
    // byte short of it.
    m.setHeapLimit(3999);
    const auto handler = m.tickHandler();
    // The stop ends with the elapsed time, which is written only if a start time was recorded.
    runtime::recordStartTime();
    EXPECT_EQ(runToExit([] { runtime::installClock(71, 25, Colour::Black, Colour::LightGrey); }),
              0);
    // The byte A2 is ó in code page 437. The literal is split before "digo" because d is a
    // hexadecimal digit and would otherwise be read as part of the escape.
    EXPECT_EQ(m.transcript(), "Error en asignaci\xA2n de memoria..elimine c\xA2"
                              "digo \xA2 desactive reloj del "
                              "programa.\nTiempo Transcurrido: 00:00:00.00");
    EXPECT_EQ(m.liveImages(), 0);
    // Not hooked: the machine's own tick work still runs alone.
    const long ticks = m.ticksRun();
    m.tickHandler()();
    EXPECT_EQ(m.ticksRun(), ticks + 1);
}

namespace {
// Enough free memory by the count, but no block to be had.
class FragmentedMachine : public platform::HeadlessMachine {
  public:
    platform::ScreenImage* allocateImage() override { return nullptr; }
};
} // namespace

TEST_F(Clock, AFailedAllocationEndsTheRunThroughTheHeapOverflowStop) {
    FragmentedMachine fragmented;
    fragmented.setScript(KeyScript().enter());
    const platform::RunResult result = fragmented.run([] {
        runtime::resetState();
        runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    });
    // The fragmented machine is local to this test, so the fixture's machine is bound again before
    // it goes away.
    platform::bindMachine(&m);
    EXPECT_TRUE(result.exited);
    // This stop exits with 1, while the one for too little free memory exits with 0.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(fragmented.transcript().find("Desbordamiento De La Memoria Del Mont\xA2n"),
              std::string::npos);
}

TEST_F(Clock, ElapsedTimeToTheHundredth) {
    // 3'725'500 ms is 1 h, 2 min and 5.5 s. The 70 ms case shows that time is not rounded to
    // ticks. Starting at 08:15:30.25, 59.99 s end at 08:16:30.24, so the hundredths must borrow
    // from the seconds. From 23:59:00, 90 s end at 00:01:30 the next day, and the difference must
    // not turn negative.
    struct Case {
        TimeOfDay start;
        int milliseconds;
        const char* shown;
    } cases[] = {
        {{10, 0, 0, 0}, 3'725'500, "01:02:05.50"},
        {{10, 0, 0, 0}, 70, "00:00:00.07"},
        {{10, 0, 0, 0}, 3'723'450, "01:02:03.45"},
        {{10, 0, 0, 0}, 0, "00:00:00.00"},
        {{8, 15, 30, 25}, 59'990, "00:00:59.99"},
        {{23, 59, 0, 0}, 90'000, "00:01:30.00"}, // past midnight
        {{23, 0, 0, 50}, 3 * 3'600'000, "03:00:00.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        platform::HeadlessMachine fresh;
        platform::bindMachine(&fresh);
        runtime::resetState();
        fresh.setStartTime(c.start);
        runtime::recordStartTime();
        fresh.delay(c.milliseconds);
        runtime::showElapsedTime();
        EXPECT_EQ(fresh.transcript(), std::string("Tiempo Transcurrido: ") + c.shown);
    }
    platform::bindMachine(&m);
    // Without a start stamp nothing is written.
    runtime::resetState();
    runtime::showElapsedTime();
    EXPECT_EQ(m.transcript(), "");
}

namespace {

// A headless machine that notes what the tick handlers tell it about the next ticks.
struct HoldingMachine : platform::HeadlessMachine {
    // The moment is in microseconds on the machine's clock; offset and length are bytes of screen
    // memory.
    struct Hold {
        std::int64_t until;
        int offset;
        int bytes;
    };
    std::vector<Hold> holds;
    int soon = 0;
    // Only records the request and does not pass it to the base class.
    void holdTicks(std::int64_t until, int offset, int bytes) override {
        holds.push_back({until, offset, bytes});
    }
    void tickSoon() override { ++soon; }
};

} // namespace

TEST(ClockTicks, AShownClockHoldsTheTicksOverItsEightCellsUntilTheNextSecond) {
    HoldingMachine hm;
    platform::bindMachine(&hm);
    runtime::resetState();
    hm.setStartTime({9, 5, 7, 30});
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    hm.delay(60);
    EXPECT_TRUE(hm.holds.empty()); // hidden: nothing of it changes by itself
    runtime::showClock(true);
    // A count of 1 also shows that installing the hidden clock did not ask for an early tick.
    EXPECT_EQ(hm.soon, 1); // the next tick draws it
    hm.delay(60);
    ASSERT_FALSE(hm.holds.empty());
    const auto hold = hm.holds.back();
    EXPECT_EQ(hold.offset, platform::cellOffset(71, 25));
    EXPECT_EQ(hold.bytes, 16);
    // The clock started at 9:05:07.30 and 120 ms have passed, so it now stands at 07.42 and the
    // next second turns 580 ms ahead, within the two bounds.
    EXPECT_GT(hold.until, hm.now());
    EXPECT_LE(hold.until, hm.now() + 1'000'000);
    // Moved while shown, it is drawn in its new place at the next tick.
    runtime::installClock(1, 1, Colour::Black, Colour::LightGrey);
    EXPECT_EQ(hm.soon, 2);
    runtime::showClock(false);
    hm.holds.clear();
    hm.delay(60);
    EXPECT_TRUE(hm.holds.empty());
    runtime::removeClock();
    // No fixture stands behind this test, so the binding is cleared rather than left pointing at a
    // local machine about to be destroyed.
    platform::bindMachine(nullptr);
}
