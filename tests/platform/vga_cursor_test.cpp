/*
 * Checks how cursor start and end lines, as programs pass them to the BIOS, become lines of the
 * character cell that is drawn. A table covers the 16-line cell used when no height is given, and
 * a second test passes a height of 8.
 */
#include "platform/vga_cursor.hpp"

#include <gtest/gtest.h>

using platform::CursorLines;
using platform::vgaCursorLines;

namespace {

struct Case {
    int start;
    int end;
    // Stays default-built in the rows where no cursor is to appear.
    CursorLines lines;
    const char* what;
};

// The types the programs set (colour and monochrome values), and the BIOS's other rules.
constexpr Case Cases[] = {
    {6, 7, {13, 14}, "normal cursor of a colour display"},
    {0, 7, {0, 15}, "block cursor of a colour display"},
    {12, 13, {13, 14}, "normal cursor of a monochrome display"},
    {0, 13, {0, 15}, "block cursor of a monochrome display"},
    {4, 7, {8, 15}, "lower half"},
    {5, 6, {13, 14}, "thin cursor keeps its height and distance from the bottom"},
    {0, 3, {0, 3}, "lines of the top stay"},
    {1, 2, {1, 2}, "small values stay"},
    {13, 14, {13, 14}, "values of the 16-line cell stay"},
    {14, 15, {14, 15}, "the bottom lines stay"},
    {7, 3, {3, 15}, "end before start: from the end line down"},
    {7, 0, {}, "end before start at 0: no cursor"},
    {0x20, 0x20, {}, "bit 5 hides it"},
    {0x26, 0x07, {}, "bit 5 hides it whatever the lines"},
    {6, 31, {6, 15}, "lines beyond the cell end at its bottom"},
};

TEST(VgaCursor, TranslatesTheOldValuesToTheSixteenLineCell) {
    for (const Case& c : Cases) {
        EXPECT_EQ(vgaCursorLines(c.start, c.end), c.lines)
            << c.what << " (" << c.start << "-" << c.end << ")";
    }
}

TEST(VgaCursor, AnEightLineCellDrawsTheValuesAsTheyAre) {
    EXPECT_EQ(vgaCursorLines(6, 7, 8), (CursorLines{6, 7}));
    EXPECT_EQ(vgaCursorLines(0, 7, 8), (CursorLines{0, 7}));
    EXPECT_FALSE(vgaCursorLines(7, 6, 8).shown());
}

} // namespace
