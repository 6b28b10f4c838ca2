// The text cursor as a VGA draws it. The cursor-type service takes the scan lines of the
// colour adapters' 8-line cell (or the monochrome one's 14-line cell); in the 80x25 text mode
// the VGA's cell is 16 lines high, and its BIOS translates the old values to that cell before
// it sets the start and end registers. The hardware then draws the lines from start to end,
// and no cursor when start comes after end or bit 5 of start is set.
#pragma once

namespace platform {

// The height of a character cell in the VGA's 80x25 colour text mode.
inline constexpr int VgaCellHeight = 16;

// Scan lines first..last of the cell (counted from 0 at the top); none when first > last.
struct CursorLines {
    int first = 1;
    int last = 0;
    constexpr bool shown() const { return first <= last; }
    constexpr bool operator==(const CursorLines&) const = default;
};

// The lines a VGA with a cell of cellHeight lines draws for the cursor type start..end.
constexpr CursorLines vgaCursorLines(int start, int end, int cellHeight = VgaCellHeight) {
    if ((start & 0x60) == 0x20) {
        return {}; // the hidden cursor
    }
    const int bottom = cellHeight - 1;
    int first = start & 0x1F;
    int last = end & 0x1F;
    // The BIOS translates only values that fit the 5-bit registers, in a cell taller than 8.
    if (cellHeight > 8 && ((start | end) & 0xE0) == 0) {
        if (last < first) {
            if (last != 0) {
                first = last; // from the end line down to the bottom
                last = bottom;
            }
        } else if ((first | last) >= 4 && last < bottom - 1 && last > 3) {
            if (first + 2 < last) {
                // A tall cursor: the block from the top, or the lower half.
                if (first > 2) {
                    first = (bottom + 1) / 2;
                }
                last = bottom;
            } else {
                // A thin cursor near the bottom keeps its height and its distance from the
                // bottom line; in a cell taller than 13 lines it sits one line higher.
                first = first - last + bottom;
                last = bottom;
                if (bottom > 12) {
                    --first;
                    --last;
                }
            }
        }
    }
    if (last > bottom) {
        last = bottom;
    }
    return first <= last ? CursorLines{first, last} : CursorLines{};
}

} // namespace platform
