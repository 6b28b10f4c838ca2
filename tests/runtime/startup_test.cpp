/*
 * Runs the start-up gates, the utility start-up and the two ways of stopping a program on a
 * headless machine, then compares exit code, console text, screen cells, cursor and clock. Code
 * that may exit goes through runToExit, which gives the exit code, or -1 when the body came back
 * without exiting. The transcript keeps growing across screen clears, so tests note its length
 * first and read on from there; the text since the last clear shows whether a clear came before
 * the message. Time is virtual, so elapsed times are compared to the hundredth.
 */
#include "runtime/clock.hpp"
#include "runtime/startup.hpp"

#include "platform/cp437.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"

#include "runtime_fixture.hpp"

#include <optional>

using platform::Date;
using platform::KeyScript;
using platform::operator""_cp;
using platform::Version;
using runtimetest::RuntimeTest;
using testsupport::textAt;
using testsupport::textIs;

using toolkit::Colour;

namespace {

// The two helpers share mark: gates() sets it and written() reads from it, so written() covers the
// latest gates() call.
class Startup : public RuntimeTest {
  protected:
    // Runs the gates on a console that already shows something, so the clear shows.
    int gates(Version version, Date date) {
        m.setVersion(version);
        m.setDate(date);
        m.consoleWrite("previous text\n");
        // Taken after the old text and before the gates run, so an accepted start leaves written()
        // empty.
        mark = m.transcript().size();
        return runToExit([] { runtime::startupGates(); });
    }
    std::string written() const { return consoleSince(mark); }

    std::size_t mark = 0;
};

// The version goes in three times, which the count of 3 below relies on. Pieces with accented
// letters are converted to code page 437, since the console receives one byte per character; plain
// ASCII is the same in both.
std::string versionRefusal(const std::string& v) {
    return std::string("\x07  !Lo Siento!...Este programa no se puede ejecutar en MS-DOS: ") + v +
           " o anterior\n" + "  ...Requiere de Windows 95...98 u otra versión...\n"_cp.str() +
           "  ...versiones MS-DOS: " + v + " ó inferiores no son adecuadas.\n"_cp.str() + "\n" +
           " Si quiere obtener las \"rutinas adecuadas\" solo para MS-DOS: " + v + " entonces, \n" +
           " Envie un \"email\" a la siguiente dirección y obtendrá una copia gratis.\n"_cp.str() +
           " Contacto: Proyecto Herramientas SIC/XE\n";
}

const std::string DateRefusal = "\x07!Lo Siento!...!Rechazo la Fecha de la PC...\n"
                                " ...Cambiela y Reinicie el Programa!... Proyecto Herramientas "
                                "SIC/XE\n";

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST_F(Startup, OldVersionsAreRefusedWithTheirNumber) {
    // The minor number is shown unpadded: {6, 5} gives "6.5" and {5, 0} gives "5.0".
    struct Case {
        Version version;
        const char* shown;
    } cases[] = {{{6, 22}, "6.22"}, {{5, 0}, "5.0"}, {{3, 30}, "3.30"}, {{6, 5}, "6.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Hidden first, so the visible cursor asserted below must come from the gates.
        toolkit::hideCursor();
        // 10 March is a date the second gate accepts, so the version alone causes the refusal.
        EXPECT_EQ(gates(c.version, {2026, 3, 10, 2}), 0);
        EXPECT_EQ(written(), versionRefusal(c.shown));
        EXPECT_EQ(count(written(), c.shown), 3U);
        EXPECT_EQ(m.console().sinceClear(), written()); // the screen was cleared first
        EXPECT_TRUE(m.cursorVisible());
        EXPECT_EQ(m.cursorStart(), 6);
    }
    // One bell for each of the four refusals; the count runs over the whole loop.
    EXPECT_EQ(m.console().bells(), 4);
}

TEST_F(Startup, RefusedDatesWhateverTheYear) {
    // The refused days are 14 February, 12 October, 19 January and 25 December, in differing
    // years. The accepted rows hold their neighbours and mixed pairs such as 12 November and 25
    // January, so a gate that looked at the day or the month alone would fail here.
    struct Case {
        Date date;
        bool refused;
    } cases[] = {
        {{2026, 2, 14, 6}, true},   {{1999, 10, 12, 2}, true}, {{2031, 1, 19, 0}, true},
        {{2000, 12, 25, 1}, true},  {{2026, 2, 13, 5}, false}, {{2026, 2, 15, 0}, false},
        {{2026, 11, 12, 4}, false}, {{2026, 1, 25, 0}, false}, {{2026, 12, 14, 1}, false},
        {{2026, 3, 10, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.date.day) + "/" + std::to_string(c.date.month) + "/" +
                     std::to_string(c.date.year));
        toolkit::hideCursor();
        // 7.10 passes the version gate, which leaves the outcome to the date.
        const int code = gates({7, 10}, c.date);
        EXPECT_EQ(m.cursorStart(), 6); // the normal cursor either way
        if (c.refused) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(written(), DateRefusal);
            EXPECT_EQ(m.console().sinceClear(), DateRefusal);
        } else {
            EXPECT_EQ(code, -1); // the start-up goes on
            EXPECT_EQ(written(), "");
        }
    }
}

TEST_F(Startup, TheVersionIsTestedBeforeTheDate) {
    // Both gates would refuse this pair. Finding only the version text shows that the first
    // refusal exits before the date is judged.
    EXPECT_EQ(gates({6, 22}, {2026, 2, 14, 6}), 0);
    EXPECT_EQ(written(), versionRefusal("6.22"));
    // From 7.0 on, every version passes.
    for (Version v : {Version{7, 0}, Version{7, 10}, Version{8, 0}}) {
        EXPECT_EQ(gates(v, {2026, 2, 16, 1}), -1);
    }
}

TEST_F(Startup, UtilityStartupPreparesTheRun) {
    struct Case {
        int video;
        bool mono;
        toolkit::ColourPair alert;
    } cases[] = {{platform::ColourTextMode, false, {Colour::Yellow, Colour::Red}},
                 {platform::MonoTextMode, true, {Colour::Black, Colour::LightGrey}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.video);
        runtime::resetState();
        m.setVideoMode(c.video);
        m.setBreakChecking(true);
        // Blue on blue is neither of the expected pairs, so a match below must have been set by
        // the start-up.
        toolkit::AlertColours = {Colour::Blue, Colour::Blue};
        ASSERT_EQ(runToExit([] { runtime::utilityStartup(); }), -1);
        EXPECT_EQ(toolkit::MonoDisplay, c.mono);
        EXPECT_EQ(toolkit::AlertColours.foreground, c.alert.foreground);
        EXPECT_EQ(toolkit::AlertColours.background, c.alert.background);
        EXPECT_FALSE(m.breakChecking());
        // Spoilt again, because clockStartup has to set the pair on its own.
        toolkit::AlertColours = {Colour::Blue, Colour::Blue};
        runtime::clockStartup();
        EXPECT_EQ(toolkit::AlertColours.foreground, c.alert.foreground);
        EXPECT_EQ(toolkit::AlertColours.background, c.alert.background);
    }
    // The start time was taken.
    const std::size_t from = m.transcript().size();
    // Counted from the start time of the last round: 250 ms shows as .25.
    m.delay(250);
    runtime::showElapsedTime();
    EXPECT_EQ(consoleSince(from), "Tiempo Transcurrido: 00:00:00.25");
}

TEST_F(Startup, ARefusedStartPrintsNoElapsedTime) {
    m.setDate({2026, 12, 25, 5});
    EXPECT_EQ(runToExit([] { runtime::utilityStartup(); }), 0);
    EXPECT_EQ(m.transcript(), DateRefusal);
}

TEST_F(Startup, FatalStopWithAnEmptyMessage) {
    runtime::recordStartTime();
    // The changed attribute, the leftover text and the hidden cursor give the stop something to
    // put back.
    m.setTextAttribute(0x1F);
    m.consoleWrite("junk");
    toolkit::hideCursor();
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    runtime::showClock(true);
    m.delay(1500);
    // The clock reads hh:mm.ss and drops fractions: 1.5 s after 10:00:00 shows 01.
    ASSERT_TRUE(textIs(screen(), 71, 25, "10:00.01"));
    const std::size_t from = m.transcript().size();
    EXPECT_EQ(runToExit([] { runtime::fatalStop(""); }), 0);
    EXPECT_EQ(consoleSince(from), "\nTiempo Transcurrido: 00:00:01.50");
    EXPECT_EQ(m.console().sinceClear(), "\nTiempo Transcurrido: 00:00:01.50");
    // An empty message still ends its line, so the time lands on row 2.
    EXPECT_TRUE(textIs(screen(), 1, 2, "Tiempo Transcurrido: 00:00:01.50"));
    EXPECT_EQ(m.textAttribute(), m.startupTextAttribute());
    EXPECT_EQ(testsupport::attrAt(screen(), 1, 2), m.startupTextAttribute());
    EXPECT_TRUE(m.cursorVisible());
    EXPECT_EQ(m.cursorStart(), 6);
    // The clock is gone: its buffer freed and no tick draws on the last screen.
    EXPECT_EQ(m.liveImages(), 0);
    // One tick run by hand: a clock still hooked would draw its digits over the eight blanks.
    m.tickHandler()();
    EXPECT_TRUE(textIs(screen(), 71, 25, "        "));
}

TEST_F(Startup, FatalStopBeforeTheClockWasInstalled) {
    runtime::recordStartTime();
    m.delay(70);
    // With no clock installed the stop must still print both lines; 70 ms is padded to .07.
    EXPECT_EQ(runToExit([] { runtime::fatalStop("Hasta luego"); }), 0);
    EXPECT_EQ(m.transcript(), "Hasta luego\nTiempo Transcurrido: 00:00:00.07");
}

TEST_F(Startup, HeapOverflowStopShowsItsMessageOverTheRunningClock) {
    ASSERT_EQ(runToExit([] { runtime::utilityStartup(); }), -1);
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    runtime::showClock(true);
    // An image of the screen takes 80 * 25 * 2 = 4000 bytes. With one image live the limit is 4000
    // + 3999 = 7999, one byte short of a second.
    m.setHeapLimit(m.liveImages() * 4000 + 3999);
    // The x and the blank must be read and ignored, as only Enter ends the wait.
    m.setScript(KeyScript().text("x ").enter());
    std::optional<platform::ScreenMemory> lastWait;
    // Overwritten at each wait, so the copy that remains is from the last one.
    m.setWaitObserver([&] { lastWait = m.screen(); });
    const std::size_t from = m.transcript().size();
    // A screen image that cannot be had hands over to the stop.
    EXPECT_EQ(runToExit([] {
                  platform::ScreenImage* image = nullptr;
                  toolkit::saveScreen(image);
              }),
              1);
    // The observer refers to the local lastWait, while m lives on into TearDown.
    m.setWaitObserver(nullptr);

    const std::string heading =
        "       \" Desbordamiento De La Memoria Del Montón \"        "_cp.str();
    const std::string lines[] = {
        "La Memoria Asignada Al Montón Es Insuficiente Para Varia- "_cp,
        "bles Dinámicas, Se Esta Asignando Memoria A Un Bloque De- "_cp,
        "masiado Grande, ó Hay Demasiadas Estructuras Dinámicas.   "_cp,
        "Se abortó el programa para evitar pérdida de datos."_cp,
    };
    // In code page 437 a letter is one byte, so size() is the width in columns even with an ó. The
    // fourth line is shorter and stays out of the loop.
    EXPECT_EQ(heading.size(), 58U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].size(), 58U);
    }
    EXPECT_EQ(consoleSince(from), heading + "\n" + lines[0] + "\n" + lines[1] + "\n" + lines[2] +
                                      "\n" + lines[3] + "\n\n" +
                                      std::string("Oprima <Enter>...!Se Reiniciará el Sistema "
                                                  "Operativo!"_cp));
    EXPECT_EQ(tonesAt(440), 5);
    EXPECT_EQ(tonesAt(3520), 5);
    EXPECT_EQ(m.keysLeft(), 0U);

    // While it waited for Enter, the message stood on a fresh screen and the clock ran on.
    ASSERT_TRUE(lastWait.has_value());
    const auto& waited = *lastWait; // NOLINT(bugprone-unchecked-optional-access): asserted above
    EXPECT_TRUE(textIs(waited, 1, 1, heading));
    EXPECT_TRUE(textIs(waited, 1, 5, lines[3]));
    EXPECT_TRUE(textIs(waited, 1, 6, "  "));
    EXPECT_TRUE(textIs(waited, 1, 7, "Oprima <Enter>"));
    // Seven cells only: the last digit of the seconds depends on how long the stop has been
    // running.
    EXPECT_EQ(textAt(waited, 71, 25, 7), "10:00.0");

    // Then the clock was removed and the console put back.
    EXPECT_EQ(m.liveImages(), 0);
    // Nothing follows the final clear, so this stop prints no elapsed time, unlike fatalStop.
    EXPECT_EQ(m.console().sinceClear(), "");
    EXPECT_EQ(m.textAttribute(), m.startupTextAttribute());
    m.tickHandler()();
    EXPECT_TRUE(textIs(screen(), 71, 25, "        "));
}

TEST_F(Startup, AHeadlessRunEndsWithTheClosingLineAndTheElapsedTime) {
    platform::HeadlessMachine headless;
    headless.setStartTime({18, 30, 0, 0});
    headless.setScript(KeyScript().pause(2000).key(27));
    const auto result = headless.run([] {
        runtime::resetState();
        runtime::utilityStartup();
        runtime::clockStartup();
        toolkit::clearScreen();
        runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
        runtime::showClock(true);
        while (toolkit::readKey() != 27) {
        }
        runtime::fatalStop("Gracias por usar el Proyecto Herramientas SIC/XE");
    });
    // Binds the fixture's machine again, because TearDown resets the runtime and the local machine
    // is about to be destroyed.
    platform::bindMachine(&m);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    // The clock was on show for two seconds, yet none of its digits appear here: it draws in
    // screen memory and not through the console.
    EXPECT_EQ(headless.transcript(),
              "Gracias por usar el Proyecto Herramientas SIC/XE\nTiempo Transcurrido: 00:00:02.00");
    EXPECT_EQ(headless.liveImages(), 0);
}
