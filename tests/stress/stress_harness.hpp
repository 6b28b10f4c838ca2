// Random key streams for whole-program runs on the headless machine, and the checks every
// run must pass: it ends through the program's own exit with code 0 within a bound of
// virtual time, leaks no screen image, nests its overlays, never writes outside the screen,
// and the clock's cells show a valid time after every tick that drew them.
#pragma once

#include "model/program.hpp"
#include "platform/headless/headless.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace stress {

using model::Program;

// A seeded random stream: noise, extended keys, bursts of Enter/Esc/Tab/F1/PageUp/PageDown,
// typed assembly lines or hexadecimal fields, then enough Esc, Enter and N to finish.
platform::KeyScript randomStream(Program program, std::uint64_t seed);
// The same, with the noise taken from the bytes of a fuzz input.
platform::KeyScript streamFromBytes(Program program, const std::uint8_t* data, std::size_t size);
// Keys that end either program from any state.
platform::KeyScript finishingTail();

struct Outcome {
    bool ok = true;
    std::string failure; // empty when ok
    std::int64_t virtualMicros = 0;
    std::size_t keysLeft = 0;
};

// Runs the program body on a fresh headless machine with the script and checks everything.
Outcome runChecked(const std::function<void()>& body, const platform::KeyScript& script);

} // namespace stress
