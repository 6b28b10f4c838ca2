// What a frame costs and what it must cost at least. A program's output is replayed into a
// terminal emulator (libvterm) frame by frame; each frame's bytes are set against the
// shortest output that brings the terminal from the screen before it to the screen after it:
// every changed cell's glyph (UTF-8), the cursor addressing that reaches it, the SGR change
// its colours need, and the text cursor put back where the program shows it (and shown or
// hidden). Erase and repeat sequences are not used by the minimum: each changed cell costs
// its glyph. Mode changes that are no cells (cursor shape, mouse reporting, bells) cost both
// sides the bytes the program sent for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bench {

// Where output bytes went.
struct ByteParts {
    std::size_t glyphs = 0;     // text: the cells' characters
    std::size_t addressing = 0; // cursor moves (CUP, CUF, CR, ...)
    std::size_t colours = 0;    // SGR
    std::size_t cursor = 0;     // showing or hiding the text cursor
    std::size_t erase = 0;      // erasing cells (ED, EL, ECH)
    std::size_t modes = 0;      // what is no cell: cursor shape, modes, bells, ...
    std::size_t total() const { return glyphs + addressing + colours + cursor + erase + modes; }
    ByteParts& operator+=(const ByteParts& o);
};

// Splits output into those parts by its control sequences.
ByteParts classifyBytes(std::string_view bytes);

struct FrameCost {
    int frames = 0;  // frames counted
    int skipped = 0; // frames left out (they changed only the skipped cells)
    int cellsChanged = 0;
    ByteParts actual;
    ByteParts minimum;
};

// A rectangle of cells (1-based, inclusive), e.g. the clock's.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};

// The frames output[from, ends[0]), [ends[0], ends[1]), ... after output[0, from) has been
// replayed. Frames whose changed cells all lie in skipOnly are left out of both sides.
FrameCost measureFrames(std::string_view output, std::size_t from,
                        const std::vector<std::size_t>& ends, int columns, int rows,
                        CellRect skipOnly = {});

} // namespace bench
