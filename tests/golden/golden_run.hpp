// The driver of the reference checks: runs a program on the headless machine from a key
// script and stops it at a chosen moment, keeping what the screen showed and what sounded.
#pragma once

#include "golden.hpp"

#include "model/program.hpp"
#include "platform/headless/headless.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace golden {

using platform::KeyScript;

using model::Program;

// The moment a run is stopped at.
struct StopAt {
    enum class Kind { NextKey, Wait, End } kind = Kind::NextKey;
    std::string what; // for the reference's header
    std::function<bool(platform::HeadlessMachine&)> when;
};
// The program waits for a key after the script's last one.
StopAt nextKey();
// The first wait (a key, a delay or input), after the script's last key was read, at which
// the text (code page 437) stands at (column, row).
StopAt waitShowing(int column, int row, std::string_view cp437);
// The first such wait at which the cell (column, row) has this attribute.
StopAt waitWithAttribute(int column, int row, int attribute);
// The run ends (the console's text is kept too).
StopAt runEnd();

struct Setup {
    platform::Date date{2026, 3, 10, 2};
    platform::Version version{7, 10};
    bool monochrome = false; // the BIOS reports video mode 7
};

inline constexpr std::size_t NoTones = std::numeric_limits<std::size_t>::max();

struct Outcome {
    bool reached = false;
    std::string failure; // why the stop was not reached
    Snapshot shot;
    // The tones from the wait for key number tonesFromKey (0: the first) to the stop.
    std::vector<ToneStep> tones;
};

Outcome runProgram(Program program, const KeyScript& keys, const StopAt& stop,
                   const Setup& setup = {}, std::size_t tonesFromKey = NoTones);

// The keys of a script as a person reads them: <Enter>, <Esc>, <Tab>, <F1>, <PgDn>, ...
std::string keysText(const KeyScript& keys);
std::size_t keyCount(const KeyScript& keys);

} // namespace golden
