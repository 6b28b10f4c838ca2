// Runs a key script through one program on the headless machine and writes, as JSON on
// stdout, the screens it showed at named points, its tone sequence and its end. The browser
// tests compare the page's screens with these.
//
// The script comes on stdin, one item a line:
//   program NAME             which program runs, sxasm, sxcalc, ... (first line)
//   date YYYY-MM-DD          the machine's date (else 2026-03-10)
//   keys C C ...             key codes in decimal (extended keys: 0, then the scan code)
//   pause MS                 the keys after it come that much later
//   mouse X Y BUTTONS        the mouse takes that state
//   snap NAME                the screen while the program waits for the next key
#include "platform/cp437.hpp"
#include "platform/headless/headless.hpp"
#include "platform/utf8.hpp"
#include "support/programs.hpp"

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

int dayOfWeek(int y, int m, int d) {
    // Sakamoto's method: 0 = Sunday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    y -= m < 3 ? 1 : 0;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string cellsJson(const platform::ScreenMemory& screen) {
    std::string out = "[";
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        out += std::to_string(screen[i]);
    }
    return out + "]";
}

} // namespace

int main() {
    platform::HeadlessMachine m;
    platform::KeyScript script;
    std::string program;
    std::map<std::size_t, std::string> snapAt; // keys read before the snap -> name
    std::size_t keyCount = 0;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) {
            continue;
        }
        if (word == "program") {
            in >> program;
        } else if (word == "date") {
            int y = 0, mo = 0, d = 0;
            char dash = 0;
            in >> y >> dash >> mo >> dash >> d;
            m.setDate({y, mo, d, dayOfWeek(y, mo, d)});
        } else if (word == "keys") {
            for (int code = 0; in >> code; ++keyCount) {
                script.key(static_cast<std::uint8_t>(code));
            }
        } else if (word == "pause") {
            int ms = 0;
            in >> ms;
            script.pause(ms);
        } else if (word == "mouse") {
            int x = 0, y = 0, buttons = 0;
            in >> x >> y >> buttons;
            script.mouse(x, y, buttons);
        } else if (word == "snap") {
            std::string name;
            in >> name;
            snapAt[keyCount] = name;
        } else {
            std::cerr << "unknown script line: " << line << "\n";
            return 2;
        }
    }
    const testsupport::ProgramEntry* entry = testsupport::findProgram(program);
    if (entry == nullptr) {
        std::cerr << "the script names no program (";
        for (const auto& known : testsupport::Programs) {
            std::cerr << (&known == testsupport::Programs.data() ? "" : ", ") << known.name;
        }
        std::cerr << ")\n";
        return 2;
    }

    std::map<std::string, platform::ScreenMemory> snaps;
    m.setScript(script);
    m.setWaitObserver([&] {
        const std::size_t consumed = keyCount - m.keysLeft();
        if (const auto it = snapAt.find(consumed); it != snapAt.end()) {
            snaps[it->second] = m.screen(); // the last wait before the next key wins
        }
    });
    bool exhausted = false;
    platform::RunResult result;
    try {
        result = m.run(entry->body);
    } catch (const platform::ScriptExhausted&) {
        exhausted = true;
    }

    std::cout << "{\"program\":" << jsonString(program)
              << ",\"exited\":" << (result.exited ? "true" : "false")
              << ",\"exitCode\":" << result.exitCode
              << ",\"exhausted\":" << (exhausted ? "true" : "false")
              << ",\"keysLeft\":" << m.keysLeft()
              << ",\"closing\":" << jsonString(m.console().transcript())
              << ",\"screen\":" << cellsJson(m.screen()) << ",\"snaps\":{";
    bool first = true;
    for (const auto& [name, screen] : snaps) {
        std::cout << (first ? "" : ",") << jsonString(name) << ":" << cellsJson(screen);
        first = false;
    }
    std::cout << "},\"tones\":[";
    first = true;
    for (const auto& tone : m.tones()) {
        std::cout << (first ? "" : ",") << "[" << tone.micros << "," << tone.hertz << "]";
        first = false;
    }
    std::cout << "]}\n";
    return 0;
}
