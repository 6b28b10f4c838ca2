// The tables of reference checks: one row per screen or tone sequence.
#pragma once

#include "golden_run.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace golden {

struct ScreenCase {
    std::string name; // the reference file under tests/golden, without ".txt"
    std::string description;
    Program program;
    KeyScript keys;
    StopAt stop;
    Setup setup{};
};

struct SoundCase {
    std::string name;
    std::string description;
    Program program;
    KeyScript keys;
    std::size_t tonesFromKey; // the tones from the wait for this key (0: the first) on
    StopAt stop;
};

std::vector<ScreenCase> assemblerScreens();
std::vector<ScreenCase> calculatorScreens();
std::vector<SoundCase> programSounds();

// Test failures name a case by its reference.
inline void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}
inline void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

// The header of a reference: what it shows, the keys that lead to it and the moment taken.
std::string headerOf(const std::string& description, const KeyScript& keys, const StopAt& stop);
// A test name from a reference name: its last path component.
std::string testNameOf(const std::string& name);

} // namespace golden
