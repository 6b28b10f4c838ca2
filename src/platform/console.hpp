// The DOS-style console: line-oriented text written into screen memory at a cursor, in the
// current attribute, wrapping at column 80 and scrolling at row 25.
#pragma once

#include "platform/platform.hpp"

#include <string>
#include <string_view>

namespace platform {

class ConsoleModel {
  public:
    explicit ConsoleModel(ScreenMemory& screen) : screen_(screen) {}

    void clear();
    void write(std::string_view text);
    void moveTo(int column, int row);

    int attribute() const { return attribute_; }
    void setAttribute(int attribute) { attribute_ = attribute & 0xFF; }
    int column() const { return column_; }
    int row() const { return row_; }
    int bells() const { return bells_; }
    // Everything written since the last clear, as the lines a user would read (code page 437).
    const std::string& sinceClear() const { return sinceClear_; }
    // The same as a shell shows it when the run has ended: the glyphs in UTF-8, line ends and
    // backspaces kept, bells left out (they are rung apart).
    std::string transcript() const;

  private:
    void put(std::uint8_t c);
    void lineFeed();

    ScreenMemory& screen_;
    int attribute_ = 0x07;
    int column_ = 1;
    int row_ = 1;
    int bells_ = 0;
    std::string sinceClear_;
};

} // namespace platform
