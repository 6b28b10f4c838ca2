// A whole run of the calculator on the headless machine, driven by one key script, with the
// screens it showed at chosen points of the script.
#pragma once

#include "calc/calculator.hpp"
#include "platform/headless/headless.hpp"
#include "support/screen_assert.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace calctest {

using platform::KeyScript;

// What the program showed when it read the first key after a mark.
struct Shot {
    bool taken = false;
    platform::ScreenMemory screen{};
    std::size_t tones = 0;   // entries in the tone log so far
    std::int64_t micros = 0; // virtual time
    bool cursorVisible = false;
    int cursorColumn = 0;
    int cursorRow = 0;
};

class CalcRun {
  public:
    CalcRun() {
        // One pass of the analysing spinner, with silent tones: short, and visible to the
        // observer while it plays.
        m.setRandomSource([](int) { return 1; });
    }

    // Appends keys to the script.
    CalcRun& keys(const KeyScript& more) {
        script_.append(more);
        return *this;
    }
    CalcRun& text(std::string_view cp437) { return keys(KeyScript().text(cp437)); }
    // Names this point of the script: shot(name) is the screen when the program next reads a
    // key (the last wait before it consumes the next key code).
    CalcRun& mark(const std::string& name) {
        marks_[name] = keyCount();
        return *this;
    }
    // Called at every wait of the program, for checks on passing states.
    CalcRun& onWait(std::function<void(platform::HeadlessMachine&)> observer) {
        extra_ = std::move(observer);
        return *this;
    }

    platform::RunResult run() {
        const std::size_t total = keyCount();
        m.setScript(script_);
        m.setWaitObserver([this, total] {
            const std::size_t consumed = total - m.keysLeft();
            for (const auto& [name, count] : marks_) {
                if (count == consumed) {
                    Shot& s = shots_[name];
                    s.taken = true;
                    s.screen = m.screen();
                    s.tones = m.tones().size();
                    s.micros = m.now();
                    s.cursorVisible = m.cursorVisible();
                    s.cursorColumn = m.cursorColumn();
                    s.cursorRow = m.cursorRow();
                }
            }
            if (extra_) {
                extra_(m);
            }
        });
        auto result = m.run([] { sxcalc::runCalculator(); });
        left_ = m.keysLeft();
        return result;
    }

    const Shot& shot(const std::string& name) {
        const Shot& s = shots_[name];
        EXPECT_TRUE(s.taken) << "no wait seen at mark " << name;
        return s;
    }
    const platform::ScreenMemory& at(const std::string& name) { return shot(name).screen; }

    // Beeps (a tone of this pitch, then silence after exactly this long) that started
    // between two marks. The siren's sweeps pass every pitch but never hold one that long.
    int beepsBetween(const std::string& from, const std::string& to, int hertz, int milliseconds) {
        const auto& tones = m.tones();
        const std::size_t a = shot(from).tones;
        const std::size_t b = std::min(shot(to).tones, tones.size());
        int count = 0;
        for (std::size_t k = a; k < b && k + 1 < tones.size(); ++k) {
            const bool held = tones[k + 1].hertz == 0 &&
                              tones[k + 1].micros - tones[k].micros == milliseconds * 1000LL;
            count += tones[k].hertz == hertz && held ? 1 : 0;
        }
        return count;
    }
    // Flashes of the ENTER box: 450 Hz for 50 ms.
    int flashesBetween(const std::string& from, const std::string& to) {
        return beepsBetween(from, to, 450, 50);
    }

    std::size_t keysLeft() const { return left_; }

    platform::HeadlessMachine m;

  private:
    std::size_t keyCount() const {
        return static_cast<std::size_t>(
            std::count_if(script_.items().begin(), script_.items().end(), [](const auto& item) {
                return item.kind == KeyScript::Item::Kind::Key;
            }));
    }

    KeyScript script_;
    std::map<std::string, std::size_t> marks_;
    std::map<std::string, Shot> shots_;
    std::function<void(platform::HeadlessMachine&)> extra_;
    std::size_t left_ = 0;
};

// Two screens equal apart from the clock's eight cells at (71,25).
inline ::testing::AssertionResult sameFormApartFromClock(platform::ScreenMemory a,
                                                         platform::ScreenMemory b) {
    for (int column = 71; column <= 78; ++column) {
        const auto at = static_cast<std::size_t>(platform::cellOffset(column, 25));
        a[at] = b[at] = ' ';
        a[at + 1] = b[at + 1] = 0;
    }
    return testsupport::sameScreen(a, b);
}

// The text of the modify question box.
inline std::string questionText(const platform::ScreenMemory& screen, int length) {
    return testsupport::textAt(screen, 12, 6, length);
}

// The six flag cells of row 4 as one text, e.g. "1100 0".
inline std::string flagCells(const platform::ScreenMemory& screen) {
    std::string out;
    for (int column : {26, 32, 38, 44, 50, 56}) {
        out += testsupport::textAt(screen, column, 4, 1);
    }
    return out;
}

// The About box is closed with Enter; every script starts with it.
inline KeyScript afterAbout() {
    return KeyScript().enter();
}

} // namespace calctest
