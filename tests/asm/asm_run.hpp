// A whole run of the line assembler on the headless machine, driven by one key script, with
// the screens it showed when it read chosen keys of the script.
#pragma once

#include "asm/assembler.hpp"
#include "platform/cp437.hpp"
#include "platform/headless/headless.hpp"
#include "support/screen_assert.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace asmtest {

using platform::KeyScript;

class AsmRun {
  public:
    // The start of every run: the sound question, then Enter on the About box's OK button.
    explicit AsmRun(bool sounds = false) { keys(KeyScript().key(sounds ? 's' : 'n').enter()); }

    AsmRun& keys(const KeyScript& more) {
        script_.append(more);
        return *this;
    }
    // Types a line into the capture window and presses Enter.
    AsmRun& line(std::string_view cp437) { return keys(KeyScript().text(cp437).enter()); }
    // Names the next key of the script: shot(name) is the screen while the program waits
    // for it (the last wait before the key is read).
    AsmRun& mark(const std::string& name) {
        marks_[name] = keysBefore(script_.items().size());
        return *this;
    }
    // Names a key by its place among all keys of the script (0: the sound answer, 1: the
    // About box's Enter).
    AsmRun& markKey(const std::string& name, std::size_t keyIndex) {
        marks_[name] = keyIndex;
        return *this;
    }
    // Called at every wait, after the marks are served.
    AsmRun& onWait(std::function<void(platform::HeadlessMachine&)> observer) {
        extra_ = std::move(observer);
        return *this;
    }

    platform::RunResult run() {
        std::map<std::size_t, std::string> keyIndex; // keys read before the mark -> name
        for (const auto& [name, keys] : marks_) {
            keyIndex[keys] = name;
        }
        const std::size_t total = keysBefore(script_.items().size());
        m.setScript(script_);
        m.setWaitObserver([this, total, keyIndex] {
            const std::size_t consumed = total - m.keysLeft();
            if (auto it = keyIndex.find(consumed); it != keyIndex.end()) {
                shots_[it->second] = m.screen();
            }
            if (extra_) {
                extra_(m);
            }
        });
        return m.run([] { sxasm::runAssembler(); });
    }

    bool hasShot(const std::string& name) const { return shots_.count(name) != 0; }
    const platform::ScreenMemory& shot(const std::string& name) const {
        static const platform::ScreenMemory none{};
        auto it = shots_.find(name);
        return it == shots_.end() ? none : it->second;
    }

    platform::HeadlessMachine m;

  private:
    std::size_t keysBefore(std::size_t items) const {
        std::size_t n = 0;
        for (std::size_t k = 0; k < items && k < script_.items().size(); ++k) {
            n += script_.items()[k].kind == KeyScript::Item::Kind::Key ? 1 : 0;
        }
        return n;
    }

    KeyScript script_;
    std::map<std::string, std::size_t> marks_; // name -> keys of the script before it
    std::map<std::string, platform::ScreenMemory> shots_;
    std::function<void(platform::HeadlessMachine&)> extra_;
};

// The text of the screen from (column, row) on, as UTF-8, as many cells as expected has
// characters; for comparing with UTF-8 texts of a table.
std::string utf8At(const platform::ScreenMemory& screen, int column, int row,
                   std::string_view expectedUtf8);

// Whether the screen shows the closing question of a pass.
bool asksToContinue(const platform::ScreenMemory& screen);

} // namespace asmtest
