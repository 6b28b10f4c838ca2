/*
 * Reads single cells of a headless screen and turns comparisons on them into gtest results. A cell
 * is two neighbouring bytes, the character and then its attribute, and platform::cellOffset gives
 * the place of the first from a column and row counted from 1. textIs and colourIs build on textAt
 * and attrAt, and a failed assertion appends dumpScreen, so the log shows the whole screen around
 * the mismatch.
 */
#include "support/screen_assert.hpp"

#include "platform/cp437.hpp"

#include <cstdio>

namespace testsupport {

// Cells off the screen are left out, so the result can be shorter than len: from column 0 with len
// 5, cell 0 is skipped and four characters come back.
std::string textAt(const platform::ScreenMemory& screen, int column, int row, int len) {
    std::string out;
    for (int c = column; c < column + len && c <= platform::ScreenColumns; ++c) {
        if (c < 1 || row < 1 || row > platform::ScreenRows) {
            continue;
        }
        out.push_back(
            static_cast<char>(screen[static_cast<std::size_t>(platform::cellOffset(c, row))]));
    }
    return out;
}

// Does not clip as textAt does: column and row must name a cell on the screen.
int attrAt(const platform::ScreenMemory& screen, int column, int row) {
    return screen[static_cast<std::size_t>(platform::cellOffset(column, row)) + 1];
}

std::string dumpScreen(const platform::ScreenMemory& screen) {
    std::string out = "     ";
    // Puts the tens digit over columns 10, 20 and so on; the five blanks before it match the width
    // of the row labels.
    for (int c = 1; c <= 80; ++c) {
        out.push_back(c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ');
    }
    out += "\n";
    for (int r = 1; r <= 25; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%2d | ", r);
        out += label;
        out += platform::cp437ToUtf8(textAt(screen, 1, r, 80));
        out += "\n";
    }
    out += "attributes (hex, one per cell):\n";
    for (int r = 1; r <= 25; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%2d | ", r);
        out += label;
        for (int c = 1; c <= 80; ++c) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", attrAt(screen, c, r));
            out += hex;
        }
        out += "\n";
    }
    return out;
}

::testing::AssertionResult textIs(const platform::ScreenMemory& screen, int column, int row,
                                  std::string_view expected) {
    // Code page 437 has one byte per character, so the byte count is also the number of cells.
    const std::string actual = textAt(screen, column, row, static_cast<int>(expected.size()));
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << column << "," << row << ") expected \"" << platform::cp437ToUtf8(expected)
           << "\" but the screen shows \"" << platform::cp437ToUtf8(actual) << "\"\n"
           << dumpScreen(screen);
}

::testing::AssertionResult colourIs(const platform::ScreenMemory& screen, int column, int row,
                                    int len, int fg, int bg) {
    // Foreground 15 on background 1 gives 15 + 16 * 1 = 31, shown as 1F in the message.
    const int want = (fg + 16 * bg) & 0xFF;
    for (int c = column; c < column + len; ++c) {
        const int got = attrAt(screen, c, row);
        if (got != want) {
            char msg[96];
            std::snprintf(msg, sizeof msg, "cell (%d,%d) has attribute %02X, expected %02X", c, row,
                          got, want);
            return ::testing::AssertionFailure() << msg << "\n" << dumpScreen(screen);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameScreen(const platform::ScreenMemory& expected,
                                      const platform::ScreenMemory& actual) {
    int shown = 0;
    std::string diffs;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const auto at = static_cast<std::size_t>(platform::cellOffset(c, r));
            if (expected[at] != actual[at] || expected[at + 1] != actual[at + 1]) {
                // Past ten differences only the count goes on, which keeps the message short while
                // the total stays exact.
                if (shown++ < 10) {
                    char msg[96];
                    std::snprintf(msg, sizeof msg, "  (%d,%d): %02X/%02X became %02X/%02X\n", c, r,
                                  expected[at], expected[at + 1], actual[at], actual[at + 1]);
                    diffs += msg;
                }
            }
        }
    }
    if (shown == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << shown << " cells differ:\n"
                                         << diffs << "now:\n"
                                         << dumpScreen(actual);
}

} // namespace testsupport
