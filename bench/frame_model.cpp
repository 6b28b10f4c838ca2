#include "bench/figures.hpp"

namespace bench {

// Three frames after "Hello world" at the top left (cursor hidden, default colours): one
// changed cell reached by a CSI move (the shortest: CUB 5, 4 bytes, plus the glyph); the
// whole line written again for one changed cell (the shortest: rewriting the 3 cells in
// between, plus the glyph); one new cell in another colour (SGR 31, 5 bytes, plus the
// glyph). The second frame is the wasteful kind the figures exist to catch.
bool frameModelHolds(double& wastefulRatio) {
    const std::string base = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J\x1b[?25l\x1b[HHello world";
    const std::vector<std::string> frames = {"\x1b[;7HW", "\x1b[HHello WorlD", "\x1b[31mD"};
    const std::vector<std::size_t> minima = {5, 4, 6};
    std::string output = base;
    bool ok = true;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const std::size_t from = output.size();
        output += frames[k];
        const FrameCost c = measureFrames(output, from, {output.size()}, Columns, Rows);
        ok = ok && c.frames == 1 && c.cellsChanged == 1 && c.actual.total() == frames[k].size() &&
             c.minimum.total() == minima[k];
        if (k == 1) {
            wastefulRatio =
                static_cast<double>(c.actual.total()) / static_cast<double>(c.minimum.total());
        }
    }
    return ok;
}

} // namespace bench
