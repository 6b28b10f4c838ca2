#include "toolkit/field_editor.hpp"

#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

#include "platform/keys.hpp"

#include <algorithm>
#include <cstddef>

namespace toolkit {

namespace {

namespace key = platform::key;
namespace scan = platform::scan;

// The character at a 1-based position; positions outside the text count as blanks, so the
// word moves treat them as separators.
unsigned char charAtPos(const std::string& text, int pos) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) {
        return ' ';
    }
    return static_cast<unsigned char>(text[static_cast<std::size_t>(pos - 1)]);
}

bool wordAt(const std::string& text, int pos) {
    return isWordChar(charAtPos(text, pos));
}

void trimTrailingBlanks(std::string& text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
}

} // namespace

FieldEnd editField(std::string& text, const FieldOptions& options) {
    const int column = options.column;
    const int row = options.row;
    const ColourPair colours = options.colours;
    const int maxLen = std::clamp(options.maxLen, 1, 255);
    const auto width = static_cast<std::size_t>(maxLen);

    int filled = 0;
    if (options.keep) {
        trimTrailingBlanks(text);
        filled = static_cast<int>(text.size());
        if (text.size() < width) {
            text.append(width - text.size(), ' ');
        }
    } else {
        text.assign(width, ' ');
    }
    writeAt(column, row, colours, text);
    int pos = 1;
    bool insert = true;
    setCursorShape(CursorShape::Normal);

    const auto redraw = [&] { writeAt(column, row, colours, text); };
    // Removes the character at pos and closes the gap with a blank at the end.
    const auto removeAt = [&](int at) {
        text.erase(static_cast<std::size_t>(at - 1), 1);
        text.push_back(' ');
        redraw();
    };

    for (;;) {
        moveCursor(column + pos - 1, row);
        const std::uint8_t code = readKey();
        if (code == 0) {
            switch (readKey()) {
            case scan::Insert:
                insert = !insert;
                setCursorShape(insert ? CursorShape::Normal : CursorShape::Block);
                break;
            case scan::Delete:
                if (filled >= pos) {
                    removeAt(pos);
                    --filled;
                }
                break;
            case scan::Home:
                pos = 1;
                break;
            case scan::End:
                pos = filled + 1;
                break;
            case scan::Left:
                if (pos > 1) {
                    --pos;
                }
                break;
            case scan::Right:
                if (pos < maxLen && pos <= filled) {
                    ++pos;
                }
                break;
            case scan::CtrlRight:
                wordRight(text, pos, filled);
                break;
            case scan::CtrlLeft:
                wordLeft(text, pos);
                break;
            case scan::F1:
                text.clear();
                return FieldEnd::Help;
            default:
                break;
            }
            continue;
        }

        if (code == key::Backspace) {
            if (pos > 1) {
                --pos;
                removeAt(pos);
                --filled;
            }
            continue;
        }
        if (code == key::Esc) {
            text.clear();
            setCursorShape(CursorShape::Normal);
            return FieldEnd::Esc;
        }
        if (code == ';') {
            text.clear();
            return FieldEnd::Help;
        }
        if (code == key::Tab && options.tabGoesBack) {
            text.clear();
            return FieldEnd::Back;
        }
        if (code == key::Enter) {
            trimTrailingBlanks(text);
            return FieldEnd::Enter;
        }
        if (pos > maxLen) {
            continue;
        }
        const char c = static_cast<char>(code);
        if (insert) {
            text.erase(width - 1, 1);
            text.insert(static_cast<std::size_t>(pos - 1), 1, c);
            redraw();
            ++pos;
            if (filled < maxLen) {
                ++filled;
            }
        } else {
            text[static_cast<std::size_t>(pos - 1)] = c;
            redraw();
            if (pos > filled) {
                ++filled;
            }
            ++pos;
        }
    }
}

// The codes past ASCII are single bytes, so the text must hold one byte per character. Blanks and
// punctuation separate words.
bool isWordChar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return true;
    }
    switch (c) {
    case 0x82: // é
    case 0x90: // É
    case 0xA0: // á
    case 0xA1: // í
    case 0xA2: // ó
    case 0xA3: // ú
    case 0xA4: // ñ
    case 0xA5: // Ñ
    case 0xB5: // Á, Í, Ó and Ú of code page 850
    case 0xD6:
    case 0xE0:
    case 0xE9:
        return true;
    default:
        return false;
    }
}

// Passes the rest of the current word, then the gap behind it. With MOV AX, filled 6 and pos 1,
// the first loop stops at 4 and the second at 5, the new pos. If no further word begins within
// filled, pos is left alone.
void wordRight(const std::string& text, int& pos, int filled) {
    if (pos > filled) {
        return;
    }
    int at = pos;
    while (at <= filled && wordAt(text, at)) {
        ++at;
    }
    if (at > filled) {
        return;
    }
    while (at <= filled && !wordAt(text, at)) {
        ++at;
    }
    if (at <= filled) {
        pos = at;
    }
}

// Passes the word under pos, the gap before it and then the earlier word. With MOV AX and pos 5
// the three loops stop at 4, 3 and 0, so pos becomes 1; from 7, behind the text, it becomes 5.
// Without an earlier word pos stays.
void wordLeft(const std::string& text, int& pos) {
    int at = pos;
    while (at >= 1 && wordAt(text, at)) {
        --at;
    }
    if (at < 1) {
        return;
    }
    while (at >= 1 && !wordAt(text, at)) {
        --at;
    }
    if (at < 1) {
        return;
    }
    while (at >= 1 && wordAt(text, at)) {
        --at;
    }
    pos = at + 1;
}

} // namespace toolkit
