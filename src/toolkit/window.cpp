#include "toolkit/window.hpp"

#include "toolkit/screen.hpp"

#include "platform/keys.hpp"

#include <string>

namespace toolkit {

namespace {

void writeChar(int column, int row, ColourPair colours, std::uint8_t c) {
    const char ch = static_cast<char>(c);
    writeAt(column, row, colours, std::string_view(&ch, 1));
}

int nonNegative(int delay) {
    return delay < 0 ? 0 : delay;
}

// Writes text from its k-th character to its end at (column, row), for k = 81 down to 1, with
// a pause after each step: the line grows from its last character to its full length.
void unroll(int column, int row, ColourPair colours, std::string_view text, int delay,
            bool pauses) {
    for (int k = 81; k >= 1; --k) {
        const auto from = static_cast<std::size_t>(k - 1);
        if (from < text.size()) {
            writeAt(column, row, colours, text.substr(from));
        }
        if (pauses) {
            pause(delay);
        }
    }
}

// The shorter text widened with blanks, alternately at its end and its start.
std::string widen(std::string_view text, std::size_t length) {
    // Blanks go to the end first, so an odd one lands there: "AB" widened to 5 becomes "AB ", " AB
    // ", then " AB  ".
    std::string out(text);
    bool atEnd = true;
    while (out.size() < length) {
        if (atEnd) {
            out.push_back(' ');
        } else {
            out.insert(out.begin(), ' ');
        }
        atEnd = !atEnd;
    }
    return out;
}

} // namespace

const FrameSet& frameSet(Frame frame) {
    const auto row = static_cast<std::size_t>(frame);
    return row < BoxSets.size() ? BoxSets[row] : BoxSets[0];
}

void writeAt(int column, int row, ColourPair colours, std::string_view text) {
    if (row < 1 || row > platform::ScreenRows || text.empty()) {
        return;
    }
    const long last = static_cast<long>(column) + static_cast<long>(text.size()) - 1;
    if (last > platform::ScreenColumns || last < 1 || column < 1) {
        return;
    }
    auto& screen = platform::machine().screen();
    const auto start = static_cast<std::size_t>(platform::cellOffset(column, row));
    for (std::size_t i = 0; i < text.size(); ++i) {
        screen[start + 2 * i] = static_cast<std::uint8_t>(text[i]);
    }
    const std::uint8_t attribute = cellAttribute(colours);
    for (std::size_t i = 0; i < text.size(); ++i) {
        screen[start + 2 * i + 1] = attribute;
    }
}

void drawWindow(const Rectangle& frame, const WindowStyle& style, std::string_view title) {
    const auto [left, top, right, bottom] = frame;
    const ColourPair colours = style.colours;
    const std::uint8_t fill = style.fill;
    const FrameSet& f = frameSet(style.frame);
    const int delay = nonNegative(style.delay);
    if (left >= right || top >= bottom) {
        return;
    }
    writeChar(left, top, colours, f[0]);
    writeChar(right, top, colours, f[1]);
    for (int x = left + 1; x <= right - 1; ++x) {
        writeChar(x, top, colours, f[4]);
    }
    for (int y = top + 1; y <= bottom - 1; ++y) {
        writeChar(left, y, colours, f[5]);
        writeChar(right, y, colours, f[5]);
        for (int x = left + 1; x <= right - 1; ++x) {
            writeChar(x, y, colours, fill);
        }
        pause(delay);
    }
    writeChar(left, bottom, colours, f[2]);
    writeChar(right, bottom, colours, f[3]);
    for (int x = left + 1; x <= right - 1; ++x) {
        writeChar(x, bottom, colours, f[4]);
    }
    const long width = static_cast<long>(right) - left;
    const auto n = static_cast<long>(title.size());
    if (n < width) {
        // Character by character, like the frame, so a title partly off the screen keeps
        // the part that is on it.
        const long start = left + (width - n) / 2 + 1;
        for (long k = 0; k < n; ++k) {
            writeChar(static_cast<int>(start + k), top, colours,
                      static_cast<std::uint8_t>(title[static_cast<std::size_t>(k)]));
        }
    }
    if (!style.shadow) {
        return;
    }
    if (bottom >= 0 && bottom < platform::ScreenRows) {
        for (int x = right - 1; x >= left - 1; --x) {
            setAttributeAt(x, bottom + 1, ShadowAttribute);
            pause(delay / 3);
        }
    }
    if (left > 1 && left < 82) {
        for (int y = bottom; y >= top + 1; --y) {
            setAttributeAt(left - 1, y, ShadowAttribute);
            pause(delay / 3);
        }
    }
}

void drawLabelBox(int column, int row, ColourPair colours, bool shadow, int delay, Frame frame,
                  std::string_view upper, std::string_view lower) {
    const FrameSet& f = frameSet(frame);
    delay = nonNegative(delay);
    upper = upper.substr(0, 80);
    lower = lower.substr(0, 80);
    const std::size_t length = std::max(upper.size(), lower.size());
    const std::string top = widen(upper, length);
    const std::string bottom = widen(lower, length);
    const int c = column;
    const int r = row;
    const int l = static_cast<int>(length);
    for (int k = 81; k >= 1; --k) {
        const auto from = static_cast<std::size_t>(k - 1);
        if (from < top.size()) {
            writeAt(c, r, colours, std::string_view(top).substr(from));
        }
        if (from < bottom.size()) {
            writeAt(c, r + 1, colours, std::string_view(bottom).substr(from));
        }
        pause(delay);
    }
    writeChar(c + l, r, colours, f[5]);
    writeChar(c + l, r + 1, colours, f[5]);
    writeChar(c + l, r - 1, colours, f[1]);
    writeChar(c + l, r + 2, colours, f[3]);
    pause(delay);
    for (int x = c + l - 1; x >= c; --x) {
        writeChar(x, r - 1, colours, f[4]);
        writeChar(x, r + 2, colours, f[4]);
        pause(delay);
    }
    writeChar(c - 1, r - 1, colours, f[0]);
    writeChar(c - 1, r + 2, colours, f[2]);
    writeChar(c - 1, r, colours, f[5]);
    writeChar(c - 1, r + 1, colours, f[5]);
    pause(delay);
    if (!shadow) {
        return;
    }
    if (c > 2 && c < 83) {
        for (int y = r; y <= r + 3; ++y) {
            setAttributeAt(c - 2, y, ShadowAttribute);
            pause(delay);
        }
    }
    if (r > -3 && r < 23) {
        for (int x = c - 1; x <= c + l - 1; ++x) {
            setAttributeAt(x, r + 3, ShadowAttribute);
            pause(delay);
        }
    }
}

namespace {
// The frame needs one cell on every side of the text, and the shadow one more to the left and
// below. That is why a shadow raises the smallest column from 2 to 3 and lowers the last row from
// 24 to 23.
bool boxedTextFits(int column, int row, std::size_t length, bool shadow) {
    const long right = static_cast<long>(column) + static_cast<long>(length);
    if (shadow) {
        return column >= 3 && row >= 2 && row <= 23 && right <= 79;
    }
    return column >= 2 && row >= 2 && row <= 24 && right <= 79;
}
} // namespace

void drawBoxedText(int column, int row, ColourPair colours, std::string_view text, bool shadow) {
    breakOff();
    const int n = static_cast<int>(text.size());
    if (!boxedTextFits(column, row, text.size(), shadow)) {
        return;
    }
    const FrameSet& f = frameSet(Frame::Double);
    unroll(column, row, colours, text.substr(0, 80), 0, false);
    const int c = column;
    const int r = row;
    writeChar(c + n, r, colours, f[5]);
    writeChar(c + n, r - 1, colours, f[1]);
    writeChar(c + n, r + 1, colours, f[3]);
    for (int x = c + n - 1; x >= c; --x) {
        writeChar(x, r - 1, colours, f[4]);
        writeChar(x, r + 1, colours, f[4]);
    }
    writeChar(c - 1, r - 1, colours, f[0]);
    writeChar(c - 1, r + 1, colours, f[2]);
    writeChar(c - 1, r, colours, f[5]);
    if (shadow) {
        for (int y = r; y <= r + 2; ++y) {
            setAttributeAt(c - 2, y, ShadowAttribute);
        }
        for (int x = c - 1; x <= c + n - 1; ++x) {
            setAttributeAt(x, r + 2, ShadowAttribute);
        }
    }
}

char askYesNo(int column, int row, ColourPair colours, std::string_view question, char yes, char no,
              bool shadow) {
    breakOff();
    ScreenImage* saved = nullptr;
    saveScreen(saved);
    std::string text(question);
    text += " [";
    text += yes;
    text += '/';
    text += no;
    text += ']';
    // The geometry is tested on the text that will be drawn, so a question whose box would
    // not fit never waits for keys behind an invisible prompt.
    if (!boxedTextFits(column, row, text.size(), shadow)) {
        restoreScreen(saved);
        return no;
    }
    drawBoxedText(column, row, colours, text, shadow);
    char answer = no;
    for (;;) {
        const auto key = static_cast<char>(upperKey(readKey()));
        if (key == yes || key == no) {
            answer = key;
            break;
        }
    }
    restoreScreen(saved);
    return answer;
}

void waitForEnter() {
    while (readKey() != platform::key::Enter) {
    }
}

} // namespace toolkit
