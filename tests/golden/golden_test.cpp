// Every screen and tone sequence of both programs against its reference in tests/golden.
#include "cases.hpp"

#include "runtime/errorbox.hpp"
#include "runtime/startup.hpp"
#include "support/programs.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace golden {

// The header names the check, the keys and the stopping moment on separate lines. An empty script
// prints as (none), so the keys line still states that nothing was pressed.
std::string headerOf(const std::string& description, const KeyScript& keys, const StopAt& stop) {
    return description + "\n# keys: " + (keys.items().empty() ? "(none)" : keysText(keys)) +
           "\n# taken at: " + stop.what;
}

// The part after the last slash: screens/errorbox/code_100 gives code_100. For a name without a
// slash rfind returns npos, and npos + 1 wraps to 0, so the whole name comes back. The cut matters
// because googletest accepts no slash in a parameter name.
std::string testNameOf(const std::string& name) {
    return name.substr(name.rfind('/') + 1);
}

namespace {

// --- Program screens

class ProgramScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ProgramScreen, MatchesItsReference) {
    const ScreenCase& c = GetParam();
    const Outcome out = runProgram(c.program, c.keys, c.stop, c.setup);
    // An assertion rather than an expectation: after a run that missed its stop, the snapshot must
    // not be compared with the reference.
    ASSERT_TRUE(out.reached) << c.name << ": " << out.failure;
    EXPECT_TRUE(matchesScreen(c.name, headerOf(c.description, c.keys, c.stop), out.shot));
}

std::string screenName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return testNameOf(info.param.name);
}

// The two programs get separate instantiations, so a last name part may occur in both. Within one
// list it must be unique, since googletest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Assembler, ProgramScreen, ::testing::ValuesIn(assemblerScreens()),
                         screenName);
INSTANTIATE_TEST_SUITE_P(Calculator, ProgramScreen, ::testing::ValuesIn(calculatorScreens()),
                         screenName);

// --- Program sounds

class ProgramSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ProgramSound, MatchesItsReference) {
    const SoundCase& c = GetParam();
    const Outcome out = runProgram(c.program, c.keys, c.stop, {}, c.tonesFromKey);
    ASSERT_TRUE(out.reached) << c.name << ": " << out.failure;
    // tonesFromKey counts from 0, while the header counts keys from 1: a value of 1 is written as
    // key 2.
    EXPECT_TRUE(matchesTones(c.name,
                             headerOf(c.description, c.keys, c.stop) +
                                 "\n# from the wait for key " + std::to_string(c.tonesFromKey + 1),
                             out.tones));
}

// Both programs have sounds of the same name: the program's folder goes in front.
std::string soundName(const ::testing::TestParamInfo<SoundCase>& info) {
    // Drops the leading folder and turns the remaining slashes into underscores:
    // sounds/asm/about_ok becomes asm_about_ok. testNameOf would yield about_ok for both programs,
    // a duplicate within this one suite.
    std::string name = info.param.name.substr(info.param.name.find('/') + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramSound, ::testing::ValuesIn(programSounds()), soundName);

// Every program of the table has its reference screens and tones.
TEST(GoldenCases, EveryProgramHasScreensAndSounds) {
    std::vector<ScreenCase> screens = assemblerScreens();
    const std::vector<ScreenCase> more = calculatorScreens();
    screens.insert(screens.end(), more.begin(), more.end());
    const std::vector<SoundCase> sounds = programSounds();
    for (const testsupport::ProgramEntry& entry : testsupport::Programs) {
        const auto ofIt = [&](const auto& c) { return c.program == entry.program; };
        EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), ofIt)) << entry.name;
        EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), ofIt)) << entry.name;
    }
}

// --- The error report box, driven directly

// Every code the box knows, and one it does not.
const std::vector<int>& errorCodes() {
    // Each code may stand here once: a repeat would give two tests the same name and make the
    // total in EveryFileHasItsCheck too large.
    static const std::vector<int> codes = {
        1,   2,   3,   4,   5,   6,   8,   12,  15,  -1,  16,  17,  18,  100, 101,
        102, 103, 104, 105, 106, 150, 151, 152, 154, 156, 157, 158, 159, 160, 161,
        162, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
        214, 501, 215, 500, 502, 503, 504, 505, 506, 507, 508, 509, 510, 7};
    return codes;
}

// A negative code is spelled out, -1 as code_minus1, because the name also becomes a test name,
// where a hyphen is not allowed.
std::string errorBoxName(int code, bool mono) {
    return "screens/errorbox/code_" +
           (code < 0 ? "minus" + std::to_string(-code) : std::to_string(code)) +
           (mono ? "_mono" : "");
}

// A box over the cleared console, on a colour or a monochrome display, stopped while it
// waits for the OK button; its tones until it returns after Enter.
struct BoxRun {
    Snapshot shot;
    std::vector<ToneStep> tones;
    bool waited = false;
};

// The video mode is set before detectDisplay runs, and the alert colours are chosen after it. The
// machine is a local bound through a global pointer, so it has to be unbound before this function
// returns.
BoxRun runBox(int code, int sweeps, bool mono) {
    BoxRun out;
    platform::HeadlessMachine m;
    if (mono) {
        m.setVideoMode(platform::MonoTextMode);
    }
    m.setScript(KeyScript().enter());
    platform::bindMachine(&m);
    runtime::resetState();
    toolkit::detectDisplay();
    toolkit::setAlertColours();
    toolkit::clearScreen();
    // Every wait with the Enter still unread overwrites the snapshot, so the latest one stands.
    // Once the Enter is read, keysLeft() is 0 and later waits leave it alone.
    m.setWaitObserver([&] {
        // The last wait before the Enter is read: the wait for the OK button.
        if (m.keysLeft() == 1) {
            out.waited = true;
            out.shot = snapshotOf(m);
        }
    });
    runtime::ErrorBox box;
    box.init();
    box.showError(code, sweeps);
    // Taken after showError has returned, so the steps cover the whole run from time 0, including
    // what sounds on confirmation.
    out.tones = stepsOf(m.tones(), 0, m.now());
    runtime::resetState();
    platform::bindMachine(nullptr);
    return out;
}

class ErrorBoxScreen : public ::testing::TestWithParam<int> {};

TEST_P(ErrorBoxScreen, MatchesItsReference) {
    const int code = GetParam();
    const BoxRun run = runBox(code, 0, false);
    ASSERT_TRUE(run.waited);
    EXPECT_TRUE(matchesScreen(errorBoxName(code, false),
                              "the error report box for code " + std::to_string(code) +
                                  "\n# taken at: the wait for the OK button",
                              run.shot));
}

std::string codeName(const ::testing::TestParamInfo<int>& info) {
    return testNameOf(errorBoxName(info.param, false));
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorBoxScreen, ::testing::ValuesIn(errorCodes()), codeName);

// Code 100 is also among the colour cases; the _mono suffix keeps the two references in separate
// files.
TEST(ErrorBoxReference, MonochromeDisplay) {
    const BoxRun run = runBox(100, 0, true);
    ASSERT_TRUE(run.waited);
    EXPECT_TRUE(matchesScreen(errorBoxName(100, true),
                              "the error report box for code 100 on a monochrome display"
                              "\n# taken at: the wait for the OK button",
                              run.shot));
}

TEST(ErrorBoxReference, SirenAndConfirmation) {
    const BoxRun run = runBox(2, 3, false);
    EXPECT_TRUE(matchesTones("sounds/runtime/errorbox",
                             "the error report box for code 2 with 3 sweeps, confirmed with Enter",
                             run.tones));
}

TEST(HeapOverflowReference, MessageAndSiren) {
    platform::HeadlessMachine m;
    m.setScript(KeyScript().enter());
    platform::bindMachine(&m);
    runtime::resetState();
    Snapshot shot;
    bool waited = false;
    m.setWaitObserver([&] {
        // The last wait before the Enter is read: the wait after the message.
        if (m.keysLeft() == 1) {
            waited = true;
            shot = snapshotOf(m);
        }
    });
    // The stop may leave by throwing ExitRequest. It is caught here so that the tones and the
    // transcript can still be read from the machine.
    try {
        runtime::heapOverflowStop();
    } catch (const platform::ExitRequest&) {
    }
    const auto tones = stepsOf(m.tones(), 0, m.now());
    const std::string transcript = m.transcript();
    runtime::resetState();
    platform::bindMachine(nullptr);
    // Checked after the unbinding, because a failed ASSERT returns at once and would otherwise
    // leave the global pointer on a destroyed machine.
    ASSERT_TRUE(waited);
    // The screen dates from the wait, but the console text is the transcript of the whole run,
    // added afterwards.
    shot.hasConsole = true;
    shot.console = transcript;
    EXPECT_TRUE(matchesScreen("screens/runtime/heap_overflow",
                              "the heap-overflow stop\n# taken at: the wait for Enter", shot));
    EXPECT_TRUE(
        matchesTones("sounds/runtime/heap_overflow", "the heap-overflow stop's siren", tones));
}

// --- Every reference file belongs to a check

TEST(References, EveryFileHasItsCheck) {
    // Collects the name of every check in a set, then looks up each reference file in it. This
    // loop finds files without a check; a check without a file is not noticed here.
    std::set<std::string> known;
    for (const auto& c : assemblerScreens()) {
        known.insert(c.name);
    }
    for (const auto& c : calculatorScreens()) {
        known.insert(c.name);
    }
    for (const auto& c : programSounds()) {
        known.insert(c.name);
    }
    for (int code : errorCodes()) {
        known.insert(errorBoxName(code, false));
    }
    // The checks written as single tests have no list to come from, so their names are repeated by
    // hand. A new one needs an entry here and a higher constant in the total below.
    for (const char* name : {"screens/errorbox/code_100_mono", "sounds/runtime/errorbox",
                             "screens/runtime/heap_overflow", "sounds/runtime/heap_overflow"}) {
        known.insert(name);
    }
    for (const auto& name : referenceNames()) {
        EXPECT_TRUE(known.count(name) != 0) << name << ".txt has no check: remove it";
    }
    // Two checks never share a file.
    std::size_t total = assemblerScreens().size() + calculatorScreens().size() +
                        programSounds().size() + errorCodes().size() + 4;
    // The set keeps a repeated name once, so two checks sharing a file make its size smaller than
    // the sum of the lists.
    EXPECT_EQ(known.size(), total);
}

} // namespace

} // namespace golden
