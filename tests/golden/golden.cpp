/*
 * Renders a screen snapshot or a tone sequence as text and checks that text against a stored
 * reference file. The two match functions render first, then hand the text to loadOrUpdate, which
 * either rewrites the file and settles the result or returns the stored text. Equal texts pass
 * without being parsed. On a difference the stored text is parsed back into cells or steps, so
 * that the failure can name where the two part. The renderers and parsers therefore share one
 * format: a change to a heading, row frame or step line has to be made on both sides.
 */
#include "golden.hpp"

#include "platform/cp437.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace golden {

namespace {

constexpr int Columns = platform::ScreenColumns;
constexpr int Rows = platform::ScreenRows;
// At most this many differing cells are listed in a failure.
constexpr int MaxListedCells = 24;

using platform::appendUtf8;

// The glyph of a cell's byte; byte 0 gets a sign of its own so that it differs from a blank.
char32_t cellGlyph(std::uint8_t byte) {
    return byte == 0 ? U'\u2400' : platform::Cp437ToUnicode[byte];
}

// The code points of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> splitUtf8(std::string_view text) {
    // The lead byte gives the length of each sequence: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. The text is taken to be well-formed; a sequence cut off at the
    // end yields a shorter last piece.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The label is four characters for one- and two-digit rows, so '|' stands at index 3, where
// parseScreen looks for it: row 7 gives " 7 |".
std::string rowLabel(int row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d |", row);
    return label;
}

// Two lines number the columns, tens above units: column 40 gets '4' over '0', column 41 a blank
// over '1'. Their '|' stands at index 4, one further than in a cell row, which is how parseScreen
// tells rulers from rows.
void appendRuler(std::string& out) {
    out += "    |";
    for (int c = 1; c <= Columns; ++c) {
        out.push_back(c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ');
    }
    out += "|\n    |";
    for (int c = 1; c <= Columns; ++c) {
        out.push_back(static_cast<char>('0' + c % 10));
    }
    out += "|\n";
}

std::uint8_t charAt(const platform::ScreenMemory& s, int column, int row) {
    return s[static_cast<std::size_t>(platform::cellOffset(column, row))];
}
// A cell takes two bytes, the character and then its attribute, hence the offset plus one.
std::uint8_t attrAt(const platform::ScreenMemory& s, int column, int row) {
    return s[static_cast<std::size_t>(platform::cellOffset(column, row)) + 1];
}

// The console's bytes as lines: "> " and the text, control codes as \xNN; a line the console
// ended with a line end closes with "|".
std::string renderConsole(const std::string& text) {
    std::string out;
    std::string line = "> ";
    for (char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == '\n') {
            // The closing '|' makes trailing blanks visible and tells a finished line from one
            // still open: "A\r\n" becomes "> A\x0D|".
            out += line + "|\n";
            line = "> ";
        } else if (b < 0x20 || b == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", b);
            line += esc;
        } else if (b == '\\') {
            // A backslash is doubled so that text which happens to read \x0D cannot be taken for
            // an escaped control code.
            line += "\\\\";
        } else {
            appendUtf8(line, platform::Cp437ToUnicode[b]);
        }
    }
    // An unfinished last line is written without '|'. When the text is empty or ends with a line
    // end, nothing is pending and no extra line appears.
    if (line != "> ") {
        out += line + "\n";
    }
    return out;
}

// These headings are written by renderScreen and recognised by parseScreen. They carry their line
// end, so the parser adds "\n" to a line before comparing.
const char* TextHeading = "text\n";
const char* HighHeading = "attribute high digit (bit 7 blink, bits 4-6 background)\n";
const char* LowHeading = "attribute low digit (foreground)\n";
const char* ConsoleHeading = "console\n";

// A screen file read back: its header lines, its three grids and its console lines.
struct ParsedScreen {
    std::vector<std::string> header; // the cursor and mouse lines
    std::vector<std::vector<std::string>> text, high, low;
    std::vector<std::string> console;
    bool ok = false;
};

// Reads line by line, with the last heading seen deciding which grid receives the rows. Lines that
// fit no pattern, such as the description and the rulers, are skipped. ok stays false unless all
// three grids are complete.
ParsedScreen parseScreen(const std::string& file) {
    ParsedScreen p;
    std::istringstream in(file);
    std::string line;
    std::vector<std::vector<std::string>>* grid = nullptr;
    bool inConsole = false;
    while (std::getline(in, line)) {
        // Tested first because the console comes last in the file: whatever follows its heading is
        // console text, even a line that looks like a heading or a row.
        if (inConsole) {
            p.console.push_back(line);
        } else if (line + "\n" == TextHeading) {
            grid = &p.text;
        } else if (line + "\n" == HighHeading) {
            grid = &p.high;
        } else if (line + "\n" == LowHeading) {
            grid = &p.low;
        } else if (line + "\n" == ConsoleHeading) {
            inConsole = true;
        } else if (line.rfind("cursor ", 0) == 0 || line.rfind("mouse ", 0) == 0) {
            p.header.push_back(line);
        } else if (grid != nullptr && line.size() > 4 && line[3] == '|' && line.back() == '|') {
            // Drops the four-character label and the closing '|'. Cells are counted as code
            // points, since a glyph can take several bytes while its column is still one.
            auto cells = splitUtf8(std::string_view(line).substr(4, line.size() - 5));
            // A row of the wrong width ends the parse with ok false, so that no caller indexes
            // past the end of a short row.
            if (cells.size() != static_cast<std::size_t>(Columns)) {
                return p;
            }
            grid->push_back(std::move(cells));
        }
    }
    p.ok = p.text.size() == static_cast<std::size_t>(Rows) &&
           p.high.size() == static_cast<std::size_t>(Rows) &&
           p.low.size() == static_cast<std::size_t>(Rows);
    return p;
}

// Binary mode keeps the bytes as stored, because the comparison is byte for byte. A file that
// cannot be opened gives found false and an empty text.
std::string readFile(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // A name may contain directories, so those above the file are created before it is opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Update mode, or the reference as it stands; an AssertionResult when there is nothing to
// compare with.
bool loadOrUpdate(const std::string& name, const std::string& actual, std::string& expected,
                  ::testing::AssertionResult& result) {
    // Returns true when the caller still has to compare, with expected filled in. False means
    // result is final: success in update mode, failure when the reference is absent.
    const std::string path = referencePath(name);
    bool found = false;
    expected = readFile(path, found);
    if (updating()) {
        // A file that already matches is left alone, so the printed lines list just the references
        // that were new or changed.
        if (!found || expected != actual) {
            writeFile(path, actual);
            std::printf("golden: rewrote %s\n", path.c_str());
        }
        result = ::testing::AssertionSuccess();
        return false;
    }
    if (!found) {
        result = ::testing::AssertionFailure()
                 << "no reference " << path << " (write it with make golden, then review it)";
        return false;
    }
    return true;
}

} // namespace

// The value has to be exactly "1"; unset, empty or "0" all mean comparing.
bool updating() {
    const char* value = std::getenv("SX_GOLDEN_UPDATE");
    return value != nullptr && std::string(value) == "1";
}

std::string referencePath(const std::string& name) {
    return std::string(SX_GOLDEN_DIR) + "/" + name + ".txt";
}

std::vector<std::string> referenceNames() {
    std::vector<std::string> out;
    const std::filesystem::path root(SX_GOLDEN_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            // The path is made relative, stripped of its extension and written with forward
            // slashes on every platform, so that it equals the name given to referencePath:
            // "a/b.txt" under the root becomes "a/b".
            auto rel = std::filesystem::relative(entry.path(), root);
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Copies the state, so the snapshot stays as it is when the machine runs on. The console fields
// keep their defaults; a caller that wants the console compared sets them afterwards.
Snapshot snapshotOf(const platform::HeadlessMachine& m) {
    Snapshot s;
    s.screen = const_cast<platform::HeadlessMachine&>(m).screen();
    s.cursorVisible = m.cursorVisible();
    s.cursorColumn = m.cursorColumn();
    s.cursorRow = m.cursorRow();
    s.cursorStart = m.cursorStart();
    s.cursorEnd = m.cursorEnd();
    s.mouseVisible = m.mouseVisible();
    return s;
}

std::vector<ToneStep> stepsOf(const std::vector<platform::ToneEvent>& tones, std::size_t from,
                              std::int64_t endMicros) {
    std::vector<ToneStep> out;
    for (std::size_t k = from; k < tones.size(); ++k) {
        // The log holds start times, so a tone lasts until the next event. With 440 Hz at 100,
        // silence at 350 and endMicros 1000, the steps are 440 Hz for 250 and 0 Hz for 650. A from
        // at or past the end of the log gives no steps.
        const std::int64_t until = k + 1 < tones.size() ? tones[k + 1].micros : endMicros;
        out.push_back({tones[k].hertz, until - tones[k].micros});
    }
    return out;
}

std::string renderScreen(const Snapshot& shot, const std::string& description) {
    std::string out = "# " + description + "\n";
    char line[96];
    std::snprintf(line, sizeof line, "cursor %s at %d,%d, type %02Xh-%02Xh\n",
                  shot.cursorVisible ? "visible" : "hidden", shot.cursorColumn, shot.cursorRow,
                  shot.cursorStart, shot.cursorEnd);
    out += line;
    out += shot.mouseVisible ? "mouse pointer shown\n" : "mouse pointer hidden\n";
    out += TextHeading;
    appendRuler(out);
    for (int r = 1; r <= Rows; ++r) {
        out += rowLabel(r);
        for (int c = 1; c <= Columns; ++c) {
            appendUtf8(out, cellGlyph(charAt(shot.screen, c, r)));
        }
        out += "|\n";
    }
    static const char* Hex = "0123456789ABCDEF";
    // The first pass writes the high digit of each attribute and the second the low one: attribute
    // 1Fh puts '1' in the first grid and 'F' in the second.
    for (int digit = 0; digit < 2; ++digit) {
        out += digit == 0 ? HighHeading : LowHeading;
        appendRuler(out);
        for (int r = 1; r <= Rows; ++r) {
            out += rowLabel(r);
            for (int c = 1; c <= Columns; ++c) {
                const int a = attrAt(shot.screen, c, r);
                out.push_back(Hex[digit == 0 ? a >> 4 : a & 0x0F]);
            }
            out += "|\n";
        }
    }
    // The heading is written even for an empty console, so a run that printed nothing still
    // differs from a screen taken without its console.
    if (shot.hasConsole) {
        out += ConsoleHeading;
        out += renderConsole(shot.console);
    }
    return out;
}

::testing::AssertionResult matchesScreen(const std::string& name, const std::string& description,
                                         const Snapshot& shot) {
    const std::string actual = renderScreen(shot, description);
    std::string expected;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!loadOrUpdate(name, actual, expected, result)) {
        return result;
    }
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    // Both sides go through the same parser, which makes their cells comparable as strings.
    const ParsedScreen want = parseScreen(expected);
    const ParsedScreen got = parseScreen(actual);
    std::ostringstream msg;
    msg << "screen " << name << " differs from " << referencePath(name)
        << " (cells as (column,row), attributes in hex)\n";
    // Has to come before the cell loop, which indexes the reference by row and column without
    // further checks.
    if (!want.ok) {
        msg << "  the reference cannot be read as a screen file\n";
        return ::testing::AssertionFailure() << msg.str();
    }
    // Runs to the longer of the two lists, so a cursor or mouse line missing on one side is
    // reported against an empty string.
    for (std::size_t k = 0; k < std::max(want.header.size(), got.header.size()); ++k) {
        const std::string w = k < want.header.size() ? want.header[k] : "";
        const std::string g = k < got.header.size() ? got.header[k] : "";
        if (w != g) {
            msg << "  expected \"" << w << "\", actual \"" << g << "\"\n";
        }
    }
    int differing = 0;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const std::string& wc = want.text[r][c];
            const std::string wa = want.high[r][c] + want.low[r][c];
            const std::string& gc = got.text[r][c];
            const std::string ga = got.high[r][c] + got.low[r][c];
            if (wc == gc && wa == ga) {
                continue;
            }
            // Counting goes on past the limit to give the total: with 30 differing cells, 24 are
            // listed and the closing line says 6 more.
            if (++differing <= MaxListedCells) {
                msg << "  cell (" << c + 1 << "," << r + 1 << "): expected '" << wc << "' " << wa
                    << ", actual '" << gc << "' " << ga << "\n";
            }
        }
    }
    if (differing > MaxListedCells) {
        msg << "  ... " << differing - MaxListedCells << " more differing cells\n";
    }
    // Stops at the first differing line, because one line added or dropped shifts those after it
    // and would report them all.
    if (want.console != got.console) {
        const std::size_t n = std::max(want.console.size(), got.console.size());
        for (std::size_t k = 0; k < n; ++k) {
            const std::string w = k < want.console.size() ? want.console[k] : "(none)";
            const std::string g = k < got.console.size() ? got.console[k] : "(none)";
            if (w != g) {
                msg << "  console line " << k + 1 << ": expected \"" << w << "\", actual \"" << g
                    << "\"\n";
                break;
            }
        }
    }
    // The parser drops the description, so when that alone changed nothing has been listed yet and
    // the failure would otherwise give no reason.
    if (differing == 0 && want.console == got.console && want.header == got.header) {
        msg << "  (the description line differs: expected \""
            << expected.substr(0, expected.find('\n')) << "\")\n";
    }
    msg << "  (after a deliberate change: make golden, then review the diff)";
    return ::testing::AssertionFailure() << msg.str();
}

namespace {

// Reverses renderTones. Blank lines and '#' lines are skipped; a line in neither step format sets
// ok to false, while reading continues.
std::vector<ToneStep> parseTones(const std::string& file, bool& ok) {
    std::vector<ToneStep> out;
    std::istringstream in(file);
    std::string line;
    ok = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        int from = 0;
        int to = 0;
        long long micros = 0;
        if (std::sscanf(line.c_str(), "ramp %d..%d Hz, %lld us each", &from, &to, &micros) == 3) {
            // A ramp is expanded again so that steps line up one to one with the actual ones:
            // "ramp 100..102 Hz, 500 us each" yields three steps of 500.
            for (int hz = from; hz <= to; ++hz) {
                out.push_back({hz, micros});
            }
        } else if (std::sscanf(line.c_str(), "%d Hz, %lld us", &from, &micros) == 2) {
            out.push_back({from, micros});
        } else {
            ok = false;
        }
    }
    return out;
}

std::string describe(const ToneStep& s) {
    return (s.hertz == 0 ? std::string("silence") : std::to_string(s.hertz) + " Hz") + " for " +
           std::to_string(s.micros) + " us";
}

} // namespace

std::string renderTones(const std::vector<ToneStep>& steps, const std::string& description) {
    std::int64_t total = 0;
    for (const auto& s : steps) {
        total += s.micros;
    }
    std::string out = "# " + description + "\n";
    out += "# " + std::to_string(steps.size()) + " steps, " + std::to_string(total) +
           " us in all; a step is a pitch (0 Hz: silence) and how long it holds\n";
    std::size_t k = 0;
    char line[96];
    while (k < steps.size()) {
        // A rising run of 1 Hz steps of one length is written as a ramp.
        std::size_t end = k + 1;
        // Each step must be 1 Hz above the one before and as long as the first. The start must be
        // above 0 Hz, so silence followed by 1 Hz is not folded into a ramp.
        while (end < steps.size() && steps[end].hertz == steps[end - 1].hertz + 1 &&
               steps[end].micros == steps[k].micros && steps[k].hertz > 0) {
            ++end;
        }
        // Two steps are still written singly; a ramp needs three. 100, 101, 102 Hz of equal length
        // become one line, 100, 101 two lines.
        if (end - k >= 3) {
            std::snprintf(line, sizeof line, "ramp %d..%d Hz, %lld us each\n", steps[k].hertz,
                          steps[end - 1].hertz, static_cast<long long>(steps[k].micros));
            k = end;
        } else {
            std::snprintf(line, sizeof line, "%d Hz, %lld us\n", steps[k].hertz,
                          static_cast<long long>(steps[k].micros));
            ++k;
        }
        out += line;
    }
    return out;
}

::testing::AssertionResult matchesTones(const std::string& name, const std::string& description,
                                        const std::vector<ToneStep>& steps) {
    const std::string actual = renderTones(steps, description);
    std::string expected;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!loadOrUpdate(name, actual, expected, result)) {
        return result;
    }
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    bool ok = false;
    const std::vector<ToneStep> want = parseTones(expected, ok);
    std::ostringstream msg;
    msg << "tones " << name << " differ from " << referencePath(name) << "\n";
    if (!ok) {
        msg << "  the reference cannot be read as a tone file\n";
        return ::testing::AssertionFailure() << msg.str();
    }
    // Finds the first difference within the common length. If there is none, the sequences either
    // differ in length or hold the same steps, which leaves the description.
    const std::size_t n = std::min(want.size(), steps.size());
    std::size_t k = 0;
    while (k < n && want[k].hertz == steps[k].hertz && want[k].micros == steps[k].micros) {
        ++k;
    }
    if (k < n) {
        msg << "  step " << k + 1 << ": expected " << describe(want[k]) << ", actual "
            << describe(steps[k]) << "\n";
    } else if (want.size() != steps.size()) {
        msg << "  expected " << want.size() << " steps, actual " << steps.size() << "; the first "
            << n << " agree\n";
    } else {
        msg << "  only the description line differs\n";
    }
    msg << "  (after a deliberate change: make golden, then review the diff)";
    return ::testing::AssertionFailure() << msg.str();
}

} // namespace golden
