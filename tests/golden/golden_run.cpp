#include "golden_run.hpp"

#include "platform/cp437.hpp"
#include "support/programs.hpp"

#include <cstdio>

namespace golden {

namespace {

// Thrown from the wait observer when the stop is reached.
struct Stopped {};

// Reading ends at column 80 instead of running into the next row. Four characters asked for at
// column 78 give three, so a longer expected text cannot match there.
std::string cellsText(platform::HeadlessMachine& m, int column, int row, std::size_t len) {
    std::string out;
    for (std::size_t k = 0; k < len && column + static_cast<int>(k) <= 80; ++k) {
        out.push_back(static_cast<char>(
            m.screen()[static_cast<std::size_t>(platform::cellOffset(column + int(k), row))]));
    }
    return out;
}

} // namespace

StopAt nextKey() {
    return {StopAt::Kind::NextKey, "the program waits for the next key", {}};
}

StopAt waitShowing(int column, int row, std::string_view cp437) {
    // The predicate outlives this call, so it captures its own string and not the caller's view.
    const std::string cp(cp437);
    return {
        StopAt::Kind::Wait,
        "the first wait showing \"" + platform::cp437ToUtf8(cp) + "\" at " +
            std::to_string(column) + "," + std::to_string(row),
        [=](platform::HeadlessMachine& m) { return cellsText(m, column, row, cp.size()) == cp; }};
}

StopAt waitWithAttribute(int column, int row, int attribute) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", attribute);
    return {
        StopAt::Kind::Wait,
        std::string("the first wait with attribute ") + hex + " at " + std::to_string(column) +
            "," + std::to_string(row),
        [=](platform::HeadlessMachine& m) {
            return m.screen()[static_cast<std::size_t>(platform::cellOffset(column, row)) + 1] ==
                   attribute;
        }};
}

StopAt runEnd() {
    return {StopAt::Kind::End, "the end of the run", {}};
}

// Pauses and mouse items are left out. runProgram subtracts keysLeft() from this number, so both
// have to count in the same unit.
std::size_t keyCount(const KeyScript& keys) {
    std::size_t n = 0;
    for (const auto& item : keys.items()) {
        n += item.kind == KeyScript::Item::Kind::Key ? 1 : 0;
    }
    return n;
}

std::string keysText(const KeyScript& keys) {
    std::string out;
    const auto& items = keys.items();
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& item = items[k];
        if (item.kind == KeyScript::Item::Kind::Pause) {
            // Whole milliseconds, rounded down: 1500 us reads as 1 ms.
            out += "<pause " + std::to_string(item.micros / 1000) + " ms>";
            continue;
        }
        if (item.kind == KeyScript::Item::Kind::Mouse) {
            out += "<mouse " + std::to_string(item.mouse.x) + "," + std::to_string(item.mouse.y) +
                   " buttons " + std::to_string(item.mouse.buttons) + ">";
            continue;
        }
        const std::uint8_t c = item.code;
        // Code 0 introduces an extended key, so the next item is consumed as its second half: 0,
        // 59 reads <F1>. A 0 at the very end has no partner and prints as <0>.
        if (c == 0 && k + 1 < items.size()) {
            const std::uint8_t s = items[++k].code;
            switch (s) {
            case 59:
                out += "<F1>";
                break;
            case 73:
                out += "<PgUp>";
                break;
            case 81:
                out += "<PgDn>";
                break;
            default:
                out += "<0," + std::to_string(s) + ">";
            }
            continue;
        }
        switch (c) {
        case 13:
            out += "<Enter>";
            break;
        case 27:
            out += "<Esc>";
            break;
        case 9:
            out += "<Tab>";
            break;
        case 8:
            out += "<BS>";
            break;
        default:
            if (c < 0x20) {
                out += '<';
                out += std::to_string(c);
                out += '>';
            } else {
                out += platform::cp437ToUtf8(std::string(1, static_cast<char>(c)));
            }
        }
    }
    return out;
}

Outcome runProgram(Program program, const KeyScript& keys, const StopAt& stop, const Setup& setup,
                   std::size_t tonesFromKey) {
    Outcome out;
    platform::HeadlessMachine m;
    m.setDate(setup.date);
    m.setVersion(setup.version);
    if (setup.monochrome) {
        m.setVideoMode(platform::MonoTextMode);
    }
    m.setScript(keys);
    const std::size_t total = keyCount(keys);
    std::size_t toneMark = 0;
    m.setWaitObserver([&] {
        const std::size_t consumed = total - m.keysLeft();
        if (tonesFromKey != NoTones && consumed <= tonesFromKey) {
            toneMark = m.tones().size();
        }
        if (stop.kind == StopAt::Kind::Wait && consumed == total && stop.when(m)) {
            out.shot = snapshotOf(m);
            throw Stopped{};
        }
    });
    try {
        m.run(testsupport::programEntry(program).body);
        if (stop.kind == StopAt::Kind::End) {
            out.shot = snapshotOf(m);
            out.shot.hasConsole = true;
            out.shot.console = m.transcript();
            out.reached = true;
        } else {
            out.failure = "the run ended before " + stop.what;
        }
    } catch (const Stopped&) {
        out.reached = true;
    } catch (const platform::ScriptExhausted&) {
        if (stop.kind == StopAt::Kind::NextKey) {
            out.shot = snapshotOf(m);
            out.reached = true;
        } else {
            out.failure = "the program waited for a key before " + stop.what;
        }
    }
    if (tonesFromKey != NoTones) {
        out.tones = stepsOf(m.tones(), toneMark, m.now());
    }
    return out;
}

} // namespace golden
