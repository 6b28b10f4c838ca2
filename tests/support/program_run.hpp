// A whole run of a program on the headless machine, driven by one key script, with what the
// program showed when it read chosen keys of the script.
#pragma once

#include "platform/headless/headless.hpp"
#include "support/screen_assert.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// What the program showed at the last wait before it read the key after a mark.
struct Shot {
    bool taken = false;
    platform::ScreenMemory screen{};
    std::size_t tones = 0;   // entries in the tone log so far
    std::int64_t micros = 0; // virtual time
    bool cursorVisible = false;
    int cursorColumn = 0;
    int cursorRow = 0;

    operator const platform::ScreenMemory&() const { return screen; }
};

class ProgramRun {
  public:
    explicit ProgramRun(std::function<void()> body) : body_(std::move(body)) {}

    // Appends keys to the script.
    ProgramRun& keys(const platform::KeyScript& more) {
        script_.append(more);
        return *this;
    }
    ProgramRun& text(std::string_view cp437) { return keys(platform::KeyScript().text(cp437)); }
    // Types a line and presses Enter.
    ProgramRun& line(std::string_view cp437) {
        return keys(platform::KeyScript().text(cp437).enter());
    }
    // Names this point of the script: shot(name) is what the program showed when it next
    // read a key (the last wait before it consumes the next key code).
    ProgramRun& mark(const std::string& name) {
        marks_[name] = keyCount();
        return *this;
    }
    // Names a key by its place among all keys of the script, counted from 0.
    ProgramRun& markKey(const std::string& name, std::size_t keyIndex) {
        marks_[name] = keyIndex;
        return *this;
    }
    // Called at every wait of the program, after the marks are served.
    ProgramRun& onWait(std::function<void(platform::HeadlessMachine&)> observer) {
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
        auto result = m.run(body_);
        left_ = m.keysLeft();
        return result;
    }

    bool hasShot(const std::string& name) const {
        const auto it = shots_.find(name);
        return it != shots_.end() && it->second.taken;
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

    // Keys of the script the run never read.
    std::size_t keysLeft() const { return left_; }

    platform::HeadlessMachine m;

  private:
    std::size_t keyCount() const {
        return static_cast<std::size_t>(
            std::count_if(script_.items().begin(), script_.items().end(), [](const auto& item) {
                return item.kind == platform::KeyScript::Item::Kind::Key;
            }));
    }

    std::function<void()> body_;
    platform::KeyScript script_;
    std::map<std::string, std::size_t> marks_; // name -> keys of the script before it
    std::map<std::string, Shot> shots_;
    std::function<void(platform::HeadlessMachine&)> extra_;
    std::size_t left_ = 0;
};

} // namespace testsupport
