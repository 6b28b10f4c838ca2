/*
 * Drives a simulated machine from a scripted keyboard and mouse and checks what a program on it
 * would see. Tests involving input or time set up the script, clock or tick handler first, then
 * pass the program to run as a lambda that ends by calling exit. Time is virtual: delays and waits
 * for input move the clock that now reports. The random, image and console tests call the machine
 * directly, without run.
 */
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

using platform::HeadlessMachine;
using platform::KeyScript;

TEST(Headless, KeysComeInOrderWithExtendedKeysAsTwoCodes) {
    HeadlessMachine m;
    m.setScript(KeyScript().text("Ab").f1().enter());
    const auto r = m.run([&] {
        EXPECT_EQ(m.readKey(), 'A');
        EXPECT_EQ(m.readKey(), 'b');
        EXPECT_TRUE(m.keyPressed());
        // F1 takes two reads, a 0 and then its scan code 59.
        EXPECT_EQ(m.readKey(), 0);
        EXPECT_EQ(m.readKey(), 59);
        EXPECT_EQ(m.readKey(), 13);
        EXPECT_FALSE(m.keyPressed());
        m.exit(3);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 3);
}

TEST(Headless, ExhaustedScriptFailsInsteadOfHanging) {
    HeadlessMachine m;
    m.setScript(KeyScript().key('x'));
    EXPECT_THROW(m.run([&] {
        m.readKey();
        m.readKey();
    }),
                 platform::ScriptExhausted);
    // The exception leaves through run, which must still unbind the machine.
    EXPECT_FALSE(platform::machineBound());
}

TEST(Headless, DelaysMoveVirtualTimeAndRunTicks) {
    HeadlessMachine m;
    int ticks = 0;
    // Fetched before the replacement, so that the new handler can call on to it.
    auto previous = m.tickHandler();
    m.setTickHandler([&] {
        ++ticks;
        previous();
    });
    m.run([&] {
        m.delay(1000);
        m.exit(0);
    });
    EXPECT_EQ(m.now(), 1'000'000);
    // The 19th tick would fall due at 19 / 18.2065 = 1.04 s, after the delay has ended.
    EXPECT_EQ(ticks, 18); // 18.2065 ticks a second
    EXPECT_EQ(m.ticksRun(), 18);
}

TEST(Headless, PausesInTheScriptHoldKeysBack) {
    HeadlessMachine m;
    m.setScript(KeyScript().pause(500).key('z'));
    m.run([&] {
        EXPECT_FALSE(m.keyPressed());
        // The read itself carries the clock over the 500 ms pause.
        EXPECT_EQ(m.readKey(), 'z');
        m.exit(0);
    });
    EXPECT_GE(m.now(), 500'000);
}

TEST(Headless, TimeOfDayFollowsVirtualTimeAndWrapsAtMidnight) {
    HeadlessMachine m;
    m.setStartTime({23, 59, 59, 50});
    m.run([&] {
        m.delay(600);
        const auto t = m.timeOfDay();
        EXPECT_EQ(t.hours, 0);
        EXPECT_EQ(t.minutes, 0);
        EXPECT_EQ(t.seconds, 0);
        // 23:59:59.50 plus 0.60 s is 24:00:00.10, read as 0:00:00.10.
        EXPECT_EQ(t.hundredths, 10);
        m.exit(0);
    });
}

TEST(Headless, TonesAreLoggedWithTheirTimesAndLowPitchesAreSilent) {
    HeadlessMachine m;
    m.run([&] {
        m.toneOn(440);
        m.delay(10);
        m.toneOn(18);
        m.toneOff();
        m.exit(0);
    });
    // The toneOff call is an entry too; the 18 Hz tone stays in the log with a pitch of 0.
    ASSERT_EQ(m.tones().size(), 3U);
    EXPECT_EQ(m.tones()[0].hertz, 440);
    EXPECT_EQ(m.tones()[1].micros, 10'000);
    EXPECT_EQ(m.tones()[1].hertz, 0);
}

TEST(Headless, MouseStatesArriveWithTheScriptAndWakeTheInputWait) {
    HeadlessMachine m;
    m.setScript(KeyScript().pause(200).mouse(100, 50, 1).pause(50).key(13));
    m.run([&] {
        while (m.mouseStatus().buttons == 0) {
            // Must advance virtual time to the mouse event at 200 ms, or this loop would never
            // end.
            m.waitForInput();
        }
        EXPECT_EQ(m.mouseStatus().x, 100);
        EXPECT_GE(m.now(), 200'000);
        m.setMousePresent(false);
        EXPECT_EQ(m.mouseStatus().buttons, 0);
        m.exit(0);
    });
}

TEST(Headless, RandomSequenceIsFixedAndBounded) {
    HeadlessMachine a;
    HeadlessMachine b;
    for (int i = 0; i < 100; ++i) {
        const int x = a.random(10);
        EXPECT_EQ(x, b.random(10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
    }
    EXPECT_EQ(a.random(0), 0);
}

TEST(Headless, ImagesAreCountedAndTheHeapCanRunShort) {
    HeadlessMachine m;
    m.setHeapLimit(8000);
    auto* one = m.allocateImage();
    auto* two = m.allocateImage();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The limit has room for two images; the third request gives null and isn't counted as live.
    EXPECT_EQ(m.allocateImage(), nullptr);
    EXPECT_EQ(m.liveImages(), 2);
    m.releaseImage(one);
    m.releaseImage(two);
    EXPECT_EQ(m.liveImages(), 0);
}

TEST(Headless, ConsoleWritesIntoScreenMemoryAndScrolls) {
    HeadlessMachine m;
    m.setTextAttribute(0x1E);
    m.clearConsole();
    m.consoleWrite("\x07hola\n");
    // The bell takes no cell, so the text starts at offset 0, each character followed by its
    // attribute.
    EXPECT_EQ(m.screen()[0], 'h');
    EXPECT_EQ(m.screen()[1], 0x1E);
    EXPECT_EQ(m.console().bells(), 1);
    EXPECT_EQ(m.cursorRow(), 2);
    for (int i = 0; i < 30; ++i) {
        m.consoleWrite("x\n");
    }
    // From row 2, 23 line ends reach row 25 and the other 7 scroll, pushing "hola" off the screen
    // but not out of the transcript.
    EXPECT_EQ(m.cursorRow(), 25);
    EXPECT_EQ(m.screen()[0], 'x');
    EXPECT_EQ(m.transcript().substr(0, 6), "\x07hola\n");
}

// What a shell shows after the run: UTF-8 glyphs, line ends and backspaces kept, no bells,
// nothing from before the last clear.
TEST(Headless, ConsoleTranscriptSinceTheLastClear) {
    HeadlessMachine m;
    m.consoleWrite("antes\n");
    m.clearConsole();
    // The literal is split because "\x07a" would be read as one hex escape.
    m.consoleWrite("\x07"
                   "a\x82\r\nb\bc\xDB");
    EXPECT_EQ(m.console().transcript(), "a\u00E9\r\nb\bc\u2588");
}

TEST(Headless, ImageReleasesOutOfNestingOrderAreCounted) {
    HeadlessMachine m;
    auto* outer = m.allocateImage();
    auto* inner = m.allocateImage();
    m.releaseImage(inner);
    m.releaseImage(outer);
    EXPECT_EQ(m.unnestedReleases(), 0);
    outer = m.allocateImage();
    inner = m.allocateImage();
    m.releaseImage(outer);
    // The outer image went while the inner was still live.
    EXPECT_EQ(m.unnestedReleases(), 1);
    m.releaseImage(inner);
    platform::ScreenImage foreign;
    m.releaseImage(&foreign);
    // An image the machine never allocated counts as well, and leaves the live count alone.
    EXPECT_EQ(m.unnestedReleases(), 2);
    EXPECT_EQ(m.liveImages(), 0);
}
