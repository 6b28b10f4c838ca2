/*
 * Measures the output that one page turn in the help costs, and builds the row that sets such a
 * cost against its minimum. The help is opened and left to settle before the output is marked, so
 * that only the turn is charged. The row builder takes its figure name from the caller and works
 * for any overlay cost.
 */
#include "bench/figures.hpp"

namespace bench {

namespace keys = testsupport::keys;

Overlay measurePageTurn(Session& s, bool frameCosts) {
    Overlay r;
    s.type(keys::F1);
    if (!check(s.waitForText(4, 3, "Pagina 1", 5'000), "sxasm: F1 opened no help page", &s)) {
        return r;
    }
    // The awaited text can show while the rest of the page is still being drawn; bytes arriving
    // after the mark would count towards the turn.
    s.settle(200, 3'000);
    const std::size_t from = s.outputSize();
    s.type(keys::PageDown);
    if (!check(s.waitForText(4, 3, "Pagina 2", 5'000), "sxasm: PageDown turned no page", &s)) {
        return r;
    }
    s.settle(150, 3'000);
    if (frameCosts) {
        // ClockCells names the clock's place, so that a tick during the turn is not charged as a
        // frame of its own.
        r.cost = framesBetween(s, from, s.outputSize(), ClockCells);
    }
    // The result stands before the way back, so a failing PageUp is noted by its check but does
    // not discard the cost. The help stays open on return.
    r.ok = true;
    s.type(keys::PageUp);
    check(s.waitForText(4, 3, "Pagina 1", 5'000), "sxasm: PageUp turned no page", &s);
    return r;
}

void overlayRow(Report& rep, const std::string& figure, const std::string& program,
                const Overlay& overlay) {
    const FrameCost& f = overlay.cost;
    const bool ok = overlay.ok;
    Row row;
    row.id = "2";
    row.figure = figure;
    row.program = program;
    const auto actual = static_cast<double>(f.actual.total());
    const auto minimum = static_cast<double>(f.minimum.total());
    row.measured = ok ? fixed(actual, 0) + " B in " + std::to_string(f.frames) + " frame" +
                            (f.frames == 1 ? "" : "s")
                      : "n/a";
    row.reference = ok ? "min " + fixed(minimum, 0) + " B" : "n/a";
    // 1150 B against a minimum of 1000 B gives 1.15 and passes; 1300 B gives 1.30 and does not.
    const double ratio = minimum > 0 ? actual / minimum : NaN;
    row.ratio = ok ? fixed(ratio, 2) : "n/a";
    row.target = "<= 1.2 x min";
    row.met = metIf(ok && minimum > 0, ratio <= 1.2);
    // The six parts listed for the actual output add up to bytes. Of the minimum only four are
    // listed, so their sum can fall short of minimum by its mode bytes.
    row.values = {{"bytes", actual},
                  {"minimum", minimum},
                  {"ratio", ratio},
                  {"frames", f.frames},
                  {"cellsChanged", f.cellsChanged},
                  {"glyphBytes", static_cast<double>(f.actual.glyphs)},
                  {"addressingBytes", static_cast<double>(f.actual.addressing)},
                  {"colourBytes", static_cast<double>(f.actual.colours)},
                  {"cursorBytes", static_cast<double>(f.actual.cursor)},
                  {"minimumGlyphBytes", static_cast<double>(f.minimum.glyphs)},
                  {"minimumAddressingBytes", static_cast<double>(f.minimum.addressing)},
                  {"minimumColourBytes", static_cast<double>(f.minimum.colours)},
                  {"minimumCursorBytes", static_cast<double>(f.minimum.cursor)},
                  {"modeBytes", static_cast<double>(f.actual.modes)},
                  {"eraseBytes", static_cast<double>(f.actual.erase)}};
    rep.rows.push_back(row);
}

} // namespace bench
