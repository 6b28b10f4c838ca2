// Windows, frames, labels and prompts, drawn straight into screen cells. None of these
// moves the text cursor.
#pragma once

#include "toolkit/colour.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace toolkit {

// The frame styles, in the order of BoxSets.
enum class Frame : std::uint8_t { Blank, Single, Double };

// Frame sets: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
using FrameSet = std::array<std::uint8_t, 6>;
inline constexpr std::array<FrameSet, 3> BoxSets = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
}};
// The set of a style; a value past the three (a cast number) gives the blanks.
const FrameSet& frameSet(Frame frame);

// Corners of a window: (left, top) and (right, bottom).
struct Rectangle {
    int left;
    int top;
    int right;
    int bottom;
};

// How a window is drawn: its colours, then what most windows share (a shadow, drawn at once,
// blank inside, in the double frame).
struct WindowStyle {
    ColourPair colours;
    bool shadow = true;
    int delay = 0; // milliseconds after each row of the frame (a third of it for the shadow's)
    std::uint8_t fill = ' ';
    Frame frame = Frame::Double;
};

// The face of the ENTER box that confirms a key.
inline constexpr std::string_view EnterButtonText = " E N T E R ";

void writeAt(int column, int row, ColourPair colours, std::string_view text);
// The frame, its title centred in the top line, the fill, and the shadow under the bottom and
// along the left side.
void drawWindow(const Rectangle& frame, const WindowStyle& style, std::string_view title);
void drawLabelBox(int column, int row, ColourPair colours, bool shadow, int delay, Frame frame,
                  std::string_view upper, std::string_view lower);
void drawBoxedText(int column, int row, ColourPair colours, std::string_view text, bool shadow);
// Shows "question [Y/N]" in a boxed text and returns the yes or the no key, whichever is
// typed first (keys upper-cased). When the box does not fit, returns the no key unread.
char askYesNo(int column, int row, ColourPair colours, std::string_view question, char yes, char no,
              bool shadow);
void waitForEnter();

} // namespace toolkit
