// Reading a headless machine's screen by its cells, with a readable dump for failures.
#pragma once

#include "platform/headless/headless.hpp"
#include "toolkit/colour.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testsupport {

// The code page 437 text of len cells from (column, row) on, clipped to the row.
std::string textAt(const platform::ScreenMemory& screen, int column, int row, int len);
int attrAt(const platform::ScreenMemory& screen, int column, int row);
// The whole screen: 25 text rows in UTF-8, then 25 rows of attributes in hex.
std::string dumpScreen(const platform::ScreenMemory& screen);

// Text (code page 437) at (column, row); on failure the message shows the whole screen.
::testing::AssertionResult textIs(const platform::ScreenMemory& screen, int column, int row,
                                  std::string_view expected);
// Every cell of the run from (column, row), length len, has attribute fg + 16 * bg.
::testing::AssertionResult colourIs(const platform::ScreenMemory& screen, int column, int row,
                                    int len, int fg, int bg);
inline ::testing::AssertionResult colourIs(const platform::ScreenMemory& screen, int column,
                                           int row, int len, toolkit::Colour fg,
                                           toolkit::Colour bg) {
    return colourIs(screen, column, row, len, toolkit::colourNumber(fg), toolkit::colourNumber(bg));
}
// Two screens equal cell by cell; on failure names the first cells that differ.
::testing::AssertionResult sameScreen(const platform::ScreenMemory& expected,
                                      const platform::ScreenMemory& actual);

} // namespace testsupport
