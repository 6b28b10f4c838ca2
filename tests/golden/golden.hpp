// Reference files of whole screens and tone sequences, and the comparison of a run with them.
//
// A screen file holds the 80x25 cells as text a person can read in a diff: the characters as
// UTF-8, then the attribute of every cell as two grids of hex digits (the high digit: blink
// bit and background; the low digit: foreground), each row framed by '|'. Above them stand
// the cursor (visibility, position, scan lines) and the mouse pointer's visibility; below
// them, for the screens at the end of a run, what the console received.
//
// With SX_GOLDEN_UPDATE=1 in the environment every check rewrites its file instead of
// comparing (make golden); the rewritten files are reviewed like code.
#pragma once

#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// What a screen reference pins.
struct Snapshot {
    platform::ScreenMemory screen{};
    bool cursorVisible = false;
    int cursorColumn = 1;
    int cursorRow = 1;
    int cursorStart = 0;
    int cursorEnd = 0;
    bool mouseVisible = false;
    bool hasConsole = false;
    std::string console; // code page 437, as the console received it
};

Snapshot snapshotOf(const platform::HeadlessMachine& m);

// One step of a tone sequence: a pitch (0: silence) held this long.
struct ToneStep {
    int hertz = 0;
    std::int64_t micros = 0;
};
// The steps of a tone log from event `from` on; the last one lasts until `endMicros`.
std::vector<ToneStep> stepsOf(const std::vector<platform::ToneEvent>& tones, std::size_t from,
                              std::int64_t endMicros);

std::string renderScreen(const Snapshot& shot, const std::string& description);
std::string renderTones(const std::vector<ToneStep>& steps, const std::string& description);

// Compares with (or, in update mode, rewrites) tests/golden/<name>.txt. A failure names the
// differing cells (column, row, expected and actual character and attribute), at most a
// screenful of them, or the first differing tone step.
::testing::AssertionResult matchesScreen(const std::string& name, const std::string& description,
                                         const Snapshot& shot);
::testing::AssertionResult matchesTones(const std::string& name, const std::string& description,
                                        const std::vector<ToneStep>& steps);

bool updating();
std::string referencePath(const std::string& name);
// Every reference file under tests/golden, as names (relative path without ".txt").
std::vector<std::string> referenceNames();

} // namespace golden
