/*
 * Writes a finished report in three forms: an aligned text table, a Markdown table and JSON. The
 * two tables share one function that turns a row into eight cells, so their columns agree with
 * each other and with the header. JSON carries the same strings plus the raw numbers, which the
 * tables leave out. Numbers that are not finite mean "not measured" throughout and come out as n/a
 * in formatted text and as null in JSON.
 */
#include "bench/report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

// Three states: 1 is met, 0 is missed, and any other value means no verdict.
const char* metText(int met) {
    return met == 1 ? "yes" : met == 0 ? "NO" : "-";
}

// Display width of UTF-8 text (one column per code point).
std::size_t width(const std::string& s) {
    std::size_t w = 0;
    for (const char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é"
        // is one column wide.
        w += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return w;
}

// Pads by columns, not bytes; text that is already wide enough is returned uncut.
std::string pad(const std::string& s, std::size_t w) {
    const std::size_t have = width(s);
    return have >= w ? s : s + std::string(w - have, ' ');
}

// The order must match Header, as both tables pair the two by position.
std::array<std::string, 8> cellsOf(const Row& r) {
    return {r.id, r.figure, r.program, r.measured, r.reference, r.ratio, r.target, metText(r.met)};
}

constexpr std::array<const char*, 8> Header = {"#",         "figure", "program", "measured",
                                               "reference", "ratio",  "target",  "met"};

std::string escape(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    return out;
}

// JSON has no NaN or infinity, so those become null. Six significant digits are kept: 1234567 is
// written as 1.23457e+06.
std::string number(double v) {
    if (!std::isfinite(v)) {
        return "null";
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Writes an object whose closing brace stands at indent and whose entries stand two columns
// deeper; an empty list gives {}. Keys are written as they come, so the caller must keep them
// distinct.
void values(std::string& out, const std::vector<std::pair<std::string, double>>& vs,
            const char* indent) {
    out += "{";
    for (std::size_t i = 0; i < vs.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        out += indent;
        out += "  \"" + escape(vs[i].first) + "\": " + number(vs[i].second);
    }
    out += vs.empty() ? "}" : std::string("\n") + indent + "}";
}

} // namespace

// The row builders rely on the n/a here: they pass NaN for a missing figure and need no case of
// their own.
std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "n/a";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string textTable(const Report& report) {
    // Each column starts at its header's width and widens to its longest cell, so the widths must
    // be complete before the first line is written.
    std::array<std::size_t, 8> w{};
    for (std::size_t k = 0; k < w.size(); ++k) {
        w[k] = width(Header[k]);
    }
    for (const Row& r : report.rows) {
        const auto cells = cellsOf(r);
        for (std::size_t k = 0; k < w.size(); ++k) {
            w[k] = std::max(w[k], width(cells[k]));
        }
    }
    std::string out = report.title + "\n";
    out += "run " + report.date + " (" + report.mode + " mode) on " + report.machine + "\n\n";
    auto line = [&](const std::array<std::string, 8>& cells) {
        std::string l;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            // The last column is not padded, and the loop below also drops blanks left by empty
            // cells at the end, so no line ends in spaces.
            l += k + 1 < cells.size() ? pad(cells[k], w[k]) + "  " : cells[k];
        }
        while (!l.empty() && l.back() == ' ') {
            l.pop_back();
        }
        out += l + "\n";
    };
    std::array<std::string, 8> head;
    std::array<std::string, 8> rule;
    for (std::size_t k = 0; k < w.size(); ++k) {
        head[k] = Header[k];
        rule[k] = std::string(w[k], '-');
    }
    line(head);
    line(rule);
    for (const Row& r : report.rows) {
        line(cellsOf(r));
    }
    if (!report.notes.empty()) {
        out += "\n";
        for (const auto& n : report.notes) {
            out += "* " + n + "\n";
        }
    }
    return out;
}

std::string markdownTable(const Report& report) {
    std::string out =
        "Run " + report.date + " (" + report.mode + " mode) on " + report.machine + ".\n\n";
    out += "|";
    for (const char* h : Header) {
        out += std::string(" ") + h + " |";
    }
    out += "\n|";
    for (std::size_t k = 0; k < Header.size(); ++k) {
        out += "---|";
    }
    out += "\n";
    for (const Row& r : report.rows) {
        out += "|";
        for (const auto& c : cellsOf(r)) {
            std::string cell;
            for (const char ch : c) {
                // A bare pipe would end the cell and shift the columns after it.
                if (ch == '|') {
                    cell += "\\|";
                } else {
                    cell.push_back(ch);
                }
            }
            out += " " + cell + " |";
        }
        out += "\n";
    }
    if (!report.notes.empty()) {
        out += "\n";
        for (const auto& n : report.notes) {
            out += "- " + n + "\n";
        }
    }
    return out;
}

std::string json(const Report& report) {
    std::string out = "{\n";
    out += "  \"title\": \"" + escape(report.title) + "\",\n";
    out += "  \"date\": \"" + escape(report.date) + "\",\n";
    out += "  \"mode\": \"" + escape(report.mode) + "\",\n";
    out += "  \"machine\": {\"nproc\": " + std::to_string(report.cpus) + ", \"cpu\": \"" +
           escape(report.cpu) + "\", \"kernel\": \"" + escape(report.kernel) + "\"},\n";
    out += "  \"figures\": [";
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const Row& r = report.rows[i];
        // The separator goes before each item but the first, as JSON allows no comma after the
        // last one.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"id\": \"" + escape(r.id) + "\", \"figure\": \"" + escape(r.figure) +
               "\", \"program\": \"" + escape(r.program) + "\",\n";
        out += "     \"measured\": \"" + escape(r.measured) + "\", \"reference\": \"" +
               escape(r.reference) + "\", \"ratio\": \"" + escape(r.ratio) + "\",\n";
        // A row without a verdict gets null, so a reader can tell it from a missed target.
        out += "     \"target\": \"" + escape(r.target) + "\", \"met\": " +
               std::string(r.met == 1   ? "true"
                           : r.met == 0 ? "false"
                                        : "null") +
               ",\n     \"values\": ";
        values(out, r.values, "     ");
        out += "}";
    }
    out += "\n  ],\n  \"checks\": ";
    // The checks are name and number pairs like a row's values and share their writer.
    values(out, report.checks, "  ");
    out += ",\n  \"notes\": [";
    for (std::size_t i = 0; i < report.notes.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        out += "    \"" + escape(report.notes[i]) + "\"";
    }
    // Without notes the bracket closes on the same line, giving [].
    out += report.notes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

} // namespace bench
