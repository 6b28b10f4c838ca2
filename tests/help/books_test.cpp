#include "help/help.hpp"
#include "help/pager.hpp"

#include "help_fixture.hpp"
#include "platform/cp437.hpp"

#include <functional>
#include <string>

using helptest::HelpTest;
using platform::KeyScript;
using platform::operator""_cp;
using platform::ScreenMemory;
using testsupport::colourIs;
using testsupport::textAt;
using testsupport::textIs;

using toolkit::Colour;

namespace {

struct BookCase {
    const char* name;
    void (*open)();
    int pages;
};

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
std::string doubleLine(int n) {
    return std::string(static_cast<std::size_t>(n), '\xCD');
}

const BookCase& instructionSet() {
    static const BookCase book{
        "instructionSetHelp",
        help::instructionSetHelp,
        10,
    };
    return book;
}

const BookCase& opcodeTable() {
    static const BookCase book{
        "opcodeTableHelp",
        help::opcodeTableHelp,
        1,
    };
    return book;
}

const BookCase& addressingModes() {
    static const BookCase book{
        "addressingModeHelp",
        help::addressingModeHelp,
        7,
    };
    return book;
}

const std::vector<const BookCase*>& allBooks() {
    static const std::vector<const BookCase*> books{&instructionSet(), &opcodeTable(),
                                                    &addressingModes()};
    return books;
}

// A page of a book as the pager draws it: frame, number and labels (every page's text is
// pinned by the reference screens in tests/golden).
void expectPage(const ScreenMemory& s, const BookCase& book, int page) {
    SCOPED_TRACE(std::string(book.name) + " page " + std::to_string(page));
    const auto [fg, bg] = help::HelpColours;
    EXPECT_TRUE(textIs(s, 2, 3, "╔═"_cp));
    EXPECT_TRUE(textIs(s, 37, 3, "═ AYUDA ═"_cp));
    EXPECT_TRUE(textIs(s, 80, 24, "╝"_cp));
    const std::string number = "Pagina " + std::to_string(page);
    EXPECT_TRUE(textIs(s, 4, 3, number + "═"_cp.str()));
    EXPECT_TRUE(colourIs(s, 2, 3, 79, fg, bg));
    EXPECT_TRUE(textIs(s, 67, 3, page > 1 ? "[PageUp]" : doubleLine(8)));
    EXPECT_TRUE(textIs(s, 66, 24, "═[PageDown]═══╝"_cp));
    EXPECT_TRUE(textIs(s, 2, 24, "╚═[Esc]═"_cp));
}

void expectBibliography(const ScreenMemory& s) {
    SCOPED_TRACE("bibliography");
    const auto [fg, bg] = help::HelpColours;
    EXPECT_TRUE(textIs(s, 33, 5, "═ BIBLIOGRAFIA ═"_cp));
    EXPECT_TRUE(textIs(s, 10, 5, "╔"_cp));
    EXPECT_TRUE(textIs(s, 70, 21, "╝"_cp));
    EXPECT_TRUE(textIs(s, 59, 5, "═[PageUp]═"_cp));
    EXPECT_TRUE(textIs(s, 11, 21, "═[Esc]═"_cp));
    EXPECT_TRUE(textIs(s, 12, 7, "  BIBLIOGRAFIA:"));
    // The textbook's title in double quotes, then its authors and publisher.
    const std::string title = textAt(s, 12, 9, 58);
    ASSERT_EQ(title.front(), '"');
    const auto closing = title.find('"', 1);
    ASSERT_NE(closing, std::string::npos);
    EXPECT_GT(closing, 10U);
    EXPECT_EQ(title.find_first_not_of(' ', closing + 1), std::string::npos);
    EXPECT_TRUE(textIs(s, 12, 11, "Autores: "));
    EXPECT_NE(textAt(s, 21, 11, 10), blanks(10));
    EXPECT_TRUE(textIs(s, 12, 13, "Editorial: "));
    EXPECT_NE(textAt(s, 23, 13, 10), blanks(10));
    EXPECT_TRUE(textIs(s, 12, 15, "Investigación por:"_cp));
    EXPECT_TRUE(textIs(s, 12, 17, "Proyecto Herramientas SIC/XE"));
    EXPECT_NE(textAt(s, 12, 19, 20), blanks(20));
    EXPECT_TRUE(colourIs(s, 10, 5, 61, fg, bg));
    EXPECT_TRUE(colourIs(s, 11, 9, 59, fg, bg));
    // The last page's bottom labels are gone; its number stays on the top edge.
    EXPECT_TRUE(textIs(s, 66, 24, doubleLine(14) + "╝"_cp.str()));
    EXPECT_TRUE(textIs(s, 3, 24, doubleLine(7)));
    EXPECT_TRUE(textIs(s, 65, 3, doubleLine(10)));
}

class Books : public HelpTest {
  protected:
    void open(const BookCase& book, KeyScript keys) {
        seen.clear();
        m.setScript(std::move(keys));
        book.open();
        EXPECT_EQ(m.keysLeft(), 0U) << book.name;
        EXPECT_TRUE(testsupport::sameScreen(before, m.screen())) << book.name;
        EXPECT_EQ(m.liveImages(), 0) << book.name;
        EXPECT_FALSE(m.cursorVisible()) << book.name;
    }
};

} // namespace

// Forward with q from page 1 into the bibliography (where q does nothing), back with i to
// page 1 (where i does nothing), then Esc: every screen on the way, one per key read.
TEST_F(Books, WalkEachBookForwardAndBackWithTheLetterKeys) {
    for (const BookCase* book : allBooks()) {
        const int p = book->pages;
        KeyScript keys;
        for (int k = 0; k < p + 1; ++k) {
            keys.text("q");
        }
        for (int k = 0; k < p + 1; ++k) {
            keys.text("i");
        }
        open(*book, keys.esc());
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(2 * p + 3)) << book->name;
        for (int page = 1; page <= p; ++page) {
            expectPage(seen[static_cast<std::size_t>(page - 1)], *book, page);
        }
        expectBibliography(seen[static_cast<std::size_t>(p)]);
        EXPECT_TRUE(testsupport::sameScreen(seen[static_cast<std::size_t>(p)],
                                            seen[static_cast<std::size_t>(p + 1)]))
            << book->name << ": q on the bibliography must change nothing";
        // PageUp from the bibliography draws the last page anew, labels and all; each step
        // back is the page exactly as it was drawn on the way forward.
        for (int page = p; page >= 1; --page) {
            EXPECT_TRUE(testsupport::sameScreen(seen[static_cast<std::size_t>(page - 1)],
                                                seen[static_cast<std::size_t>(2 * p + 2 - page)]))
                << book->name << " back on page " << page;
        }
        EXPECT_TRUE(testsupport::sameScreen(seen[0], seen[static_cast<std::size_t>(2 * p + 2)]))
            << book->name << ": i on page 1 must change nothing";
    }
}

TEST_F(Books, ExtendedPageKeysTurnPagesAndOtherCodesAreReadPast) {
    const BookCase& book = addressingModes();
    // Up and Down arrows, F1, Enter and letters are no page keys; PageUp on page 1 neither.
    KeyScript keys;
    keys.extended(platform::scan::Down).extended(platform::scan::Up).f1().enter().text("x");
    keys.pageUp().pageDown().pageDown().pageUp().esc();
    open(book, keys);
    // Reads (the screen is taken before each code is read): the arrows, F1, Enter, x and
    // PageUp leave page 1 on reads 0 to 11; PageDown shows page 2 from read 12, the next one
    // page 3 from read 14, PageUp page 2 again at read 16, where Esc is read.
    ASSERT_EQ(seen.size(), 17U);
    for (std::size_t r = 0; r < 12; ++r) {
        EXPECT_TRUE(testsupport::sameScreen(seen[0], seen[r])) << "read " << r;
    }
    expectPage(seen[0], book, 1);
    expectPage(seen[12], book, 2);
    expectPage(seen[14], book, 3);
    expectPage(seen[16], book, 2);
}

TEST_F(Books, HoldingPageDownStopsAtTheBibliography) {
    const BookCase& book = instructionSet();
    KeyScript keys;
    for (int k = 0; k < 14; ++k) {
        keys.pageDown();
    }
    open(book, keys.esc());
    ASSERT_EQ(seen.size(), 29U);
    for (int page = 1; page <= 10; ++page) {
        expectPage(seen[static_cast<std::size_t>(2 * (page - 1))], book, page);
    }
    for (std::size_t r = 20; r < seen.size(); ++r) {
        EXPECT_TRUE(testsupport::sameScreen(seen[20], seen[r])) << "read " << r;
    }
    expectBibliography(seen[20]);
}

TEST_F(Books, EscFromAnyPageOrTheBibliographyRestoresTheScreen) {
    for (const BookCase* book : allBooks()) {
        for (int forward = 0; forward <= book->pages; ++forward) {
            KeyScript keys;
            for (int k = 0; k < forward; ++k) {
                keys.pageDown();
            }
            // open() checks the screen, the images and that every key was read.
            open(*book, keys.esc());
            if (forward == book->pages) {
                expectBibliography(seen.back());
            } else {
                expectPage(seen.back(), *book, forward + 1);
            }
        }
    }
}

// The bibliography paints runs of '═' over the last page's labels. Before the last PageDown
// is read, the pager's frame rows are marked with dots; the runs show as the cells that lost
// their dot.
TEST_F(Books, BibliographyRunsOfDoubleLineHaveEachBooksLengths) {
    struct Case {
        const BookCase& book;
        int overPageDown, overEsc, overTop;
    } cases[] = {
        {instructionSet(), 13, 5, 10}, {addressingModes(), 13, 5, 10}, {opcodeTable(), 10, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.name);
        const std::size_t lastPageRead = static_cast<std::size_t>(c.book.pages - 1);
        ScreenMemory bibliography{};
        m.setWaitObserver([&] {
            seen.push_back(m.screen());
            if (seen.size() == lastPageRead + 1) {
                for (int column = 3; column <= 79; ++column) {
                    for (int row : {3, 24}) {
                        m.screen()[static_cast<std::size_t>(platform::cellOffset(column, row))] =
                            '.';
                    }
                }
            } else if (seen.size() == lastPageRead + 2) {
                bibliography = m.screen();
            }
        });
        KeyScript keys;
        for (int k = 0; k < c.book.pages; ++k) {
            keys.text("q");
        }
        open(c.book, keys.esc());
        // The cells around a run: a dot before it, a dot or the frame's corner after it.
        const auto run = [](int column, int length) {
            const std::string after = column + length <= 79 ? std::string(".") : "╝"_cp.str();
            return '.' + doubleLine(length) + after;
        };
        EXPECT_TRUE(textIs(bibliography, 66, 24, run(67, c.overPageDown)));
        EXPECT_TRUE(textIs(bibliography, 3, 24, run(4, c.overEsc)));
        EXPECT_TRUE(textIs(bibliography, 64, 3, run(65, c.overTop)));
    }
}

TEST_F(Books, PagesAreDrawnInTheHelpColoursOfTheDisplay) {
    struct Case {
        bool mono;
        Colour fg, bg;
    } cases[] = {{true, Colour::Black, Colour::LightGrey}, {false, Colour::Black, Colour::Cyan}};
    for (const Case& c : cases) {
        toolkit::MonoDisplay = c.mono;
        m.setBreakChecking(true);
        help::helpStartup();
        EXPECT_EQ(help::HelpColours.foreground, c.fg);
        EXPECT_EQ(help::HelpColours.background, c.bg);
        EXPECT_FALSE(m.breakChecking());
        open(opcodeTable(), KeyScript().pageDown().esc());
        EXPECT_TRUE(colourIs(seen[0], 2, 3, 79, c.fg, c.bg));
        EXPECT_TRUE(colourIs(seen[0], 4, 9, 65, c.fg, c.bg));
        EXPECT_TRUE(colourIs(seen[2], 12, 7, 58, c.fg, c.bg));
        // The pager's own console colours: 15 on 0.
        EXPECT_EQ(m.textAttribute(), 0x0F);
    }
    help::resetState();
    EXPECT_EQ(help::HelpColours.background, Colour::Cyan);
}

// Every line of every page lies inside the frame, so none is dropped or overwrites it.
TEST(BookPages, EveryLineFitsInsideTheFrame) {
    for (const help::Book* book :
         {&help::instructionSetBook(), &help::opcodeTableBook(), &help::addressingModeBook()}) {
        int number = 0;
        for (const help::Page& page : book->pages) {
            ++number;
            int lastRow = 4;
            for (const help::PageLine& line : page) {
                EXPECT_GE(line.row, 5) << "page " << number;
                EXPECT_LE(line.row, 23) << "page " << number;
                EXPECT_LE(help::PageTextColumn + static_cast<int>(line.text.size()) - 1, 79)
                    << "page " << number << " row " << line.row;
                EXPECT_GT(line.row, lastRow) << "page " << number;
                lastRow = line.row;
            }
        }
    }
}

// The books open from a plain headless run, without either program.
TEST(BookPages, EachBookOpensInAHeadlessRun) {
    platform::HeadlessMachine machine;
    machine.setScript(KeyScript().pageDown().esc().pageDown().pageDown().esc().esc());
    const platform::ScreenMemory blank = machine.screen();
    const auto result = machine.run([] {
        help::resetState();
        help::instructionSetHelp();
        help::opcodeTableHelp();
        help::addressingModeHelp();
    });
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(machine.keysLeft(), 0U);
    EXPECT_TRUE(testsupport::sameScreen(blank, machine.screen()));
    EXPECT_EQ(machine.liveImages(), 0);
}
