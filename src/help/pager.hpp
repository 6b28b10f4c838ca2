// The help pager shared by the books of both programs, and the data its books are made of.
#pragma once

#include "platform/cp437.hpp"

#include <span>
#include <string_view>

namespace help {

using platform::Cp;

// One text line of a page, written from column 4 in HelpColours.
struct PageLine {
    int row;
    std::string_view text;
};
using Page = std::span<const PageLine>;

inline constexpr int PageTextColumn = 4;

// The key labels of the pages and of the bibliography.
inline constexpr std::string_view PageUpLabel = "[PageUp]";
inline constexpr std::string_view PageDownLabel = "[PageDown]";
inline constexpr std::string_view EscLabel = "[Esc]";

// Lengths of the runs of '═' the bibliography page paints over the last page's frame: over
// the PageDown label at (67,24), over the Esc label at (4,24), and at (65,3) over the PageUp
// label.
struct BibliographyRuns {
    int overPageDown;
    int overEsc;
    int overTopLine;
};

struct Book {
    std::span<const Page> pages;
    BibliographyRuns runs;
};

// The three books.
const Book& instructionSetBook();
const Book& opcodeTableBook();
const Book& addressingModeBook();

// Shows the book from page 1 until Esc; the screen it found comes back exactly.
void runPager(const Book& book);
// Draws page number (from 1) of the book in place of whatever page was there.
void drawPage(const Book& book, int number);

enum class BibliographyExit { BackToLastPage, LeaveHelp };
// Draws the bibliography over the book's last page and reads keys until PageUp or Esc.
BibliographyExit showBibliography(const BibliographyRuns& runs);

} // namespace help
