#include "help/pager.hpp"

#include "help/help.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

#include <string>

namespace help {

using platform::operator""_cp;

namespace {

// Key codes as the pager compares them: the second code of PageDown and PageUp, or the
// upper-cased letters Q and I, which are the same codes.
constexpr std::uint8_t KeyPageDown = 81;
constexpr std::uint8_t KeyPageUp = 73;
constexpr std::uint8_t KeyEsc = 27;

constexpr int FrameLeft = 2;
constexpr int FrameTop = 3;
constexpr int FrameRight = 80;
constexpr int FrameBottom = 24;
constexpr int LabelColumn = 67;

} // namespace

void drawPage(const Book& book, int number) {
    const auto [fg, bg] = HelpColours;
    toolkit::drawWindow(FrameLeft, FrameTop, FrameRight, FrameBottom, fg, bg, true, 0, ' ', 2,
                        " AYUDA ");
    toolkit::writeAt(PageTextColumn, FrameTop, fg, bg, "Pagina " + std::to_string(number));
    for (const PageLine& line : book.pages[static_cast<std::size_t>(number - 1)]) {
        toolkit::writeAt(PageTextColumn, line.row, fg, bg, line.text);
    }
    if (number > 1) {
        toolkit::writeAt(LabelColumn, FrameTop, fg, bg, "[PageUp]");
    }
    toolkit::writeAt(LabelColumn, FrameBottom, fg, bg, "[PageDown]");
    toolkit::writeAt(PageTextColumn, FrameBottom, fg, bg, "[Esc]");
}

void runPager(const Book& book) {
    toolkit::breakOff();
    platform::ScreenImage* entryScreen = nullptr;
    toolkit::saveScreen(entryScreen);
    toolkit::hideCursor();
    toolkit::setColours(15, 0);

    const int lastPage = static_cast<int>(book.pages.size());
    int page = 1;
    drawPage(book, page);
    for (;;) {
        const std::uint8_t key = toolkit::upperKey(toolkit::readKey());
        if (key == KeyEsc) {
            break;
        }
        if (key == KeyPageUp && page > 1) {
            --page;
            drawPage(book, page);
        } else if (key == KeyPageDown) {
            if (page < lastPage) {
                ++page;
            } else if (showBibliography(book.runs) == BibliographyExit::LeaveHelp) {
                break;
            }
            drawPage(book, page);
        }
    }

    toolkit::hideCursor();
    toolkit::restoreScreen(entryScreen);
}

} // namespace help
