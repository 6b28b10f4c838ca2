/*
 * Text becomes screen cells one byte at a time: write feeds put, which either moves the cursor for
 * a control code or stores a character and attribute pair and steps right. A newline and a full
 * row both end in lineFeed, which scrolls when the cursor is on the last row. The cursor stays
 * within the 1-based screen between calls, since put indexes screen memory from it without a
 * check.
 */
#include "platform/console.hpp"

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"

#include <algorithm>

namespace platform {

void ConsoleModel::clear() {
    for (int i = 0; i < ScreenBytes; i += 2) {
        screen_[static_cast<std::size_t>(i)] = ' ';
        screen_[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(attribute_);
    }
    column_ = 1;
    row_ = 1;
    sinceClear_.clear();
}

void ConsoleModel::moveTo(int column, int row) {
    column_ = std::clamp(column, 1, ScreenColumns);
    row_ = std::clamp(row, 1, ScreenRows);
}

void ConsoleModel::write(std::string_view text) {
    sinceClear_.append(text);
    for (char c : text) {
        put(static_cast<std::uint8_t>(c));
    }
}

void ConsoleModel::lineFeed() {
    if (row_ < ScreenRows) {
        ++row_;
        return;
    }
    // A row is 160 bytes, 80 cells of two bytes, so this moves rows 2 to 25 up by one. The
    // destination lies before the source, which std::copy allows for overlapping ranges.
    std::copy(screen_.begin() + 160, screen_.end(), screen_.begin());
    for (int i = ScreenBytes - 160; i < ScreenBytes; i += 2) {
        screen_[static_cast<std::size_t>(i)] = ' ';
        screen_[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(attribute_);
    }
}

void ConsoleModel::put(std::uint8_t c) {
    switch (c) {
    case '\n':
        column_ = 1;
        lineFeed();
        return;
    case '\r':
        column_ = 1;
        return;
    case '\a':
        ++bells_;
        return;
    case '\b':
        if (column_ > 1) {
            --column_;
        }
        return;
    default:
        break;
    }
    const auto at = static_cast<std::size_t>(cellOffset(column_, row_));
    screen_[at] = c;
    screen_[at + 1] = static_cast<std::uint8_t>(attribute_);
    // The wrap happens at once, not at the next character: filling column 80 of row 25 already
    // scrolls.
    if (++column_ > ScreenColumns) {
        column_ = 1;
        lineFeed();
    }
}

std::string ConsoleModel::transcript() const {
    std::string out;
    for (const char ch : sinceClear_) {
        // These stay raw because glyphOf would turn them into pictures; byte 0x0A, for one, is
        // U+25D9.
        if (ch == '\n' || ch == '\r' || ch == '\b') {
            out.push_back(ch);
        } else if (ch != '\a') {
            appendUtf8(out, glyphOf(static_cast<std::uint8_t>(ch)));
        }
    }
    return out;
}

} // namespace platform
