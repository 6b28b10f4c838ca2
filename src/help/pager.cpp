#include "help/pager.hpp"

#include "help/help.hpp"
#include "platform/keys.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

#include <string>

namespace help {

using toolkit::Colour;

using platform::operator""_cp;

namespace {

constexpr int FrameLeft = 2;
constexpr int FrameTop = 3;
constexpr int FrameRight = 80;
constexpr int FrameBottom = 24;
constexpr int LabelColumn = 67;

} // namespace

void drawPage(const Book& book, int number) {
    const ColourPair colours = HelpColours;
    toolkit::drawWindow({FrameLeft, FrameTop, FrameRight, FrameBottom}, {colours}, " AYUDA ");
    toolkit::writeAt(PageTextColumn, FrameTop, colours, "Pagina " + std::to_string(number));
    for (const PageLine& line : book.pages[static_cast<std::size_t>(number - 1)]) {
        toolkit::writeAt(PageTextColumn, line.row, colours, line.text);
    }
    if (number > 1) {
        toolkit::writeAt(LabelColumn, FrameTop, colours, PageUpLabel);
    }
    toolkit::writeAt(LabelColumn, FrameBottom, colours, PageDownLabel);
    toolkit::writeAt(PageTextColumn, FrameBottom, colours, EscLabel);
}

void runPager(const Book& book) {
    toolkit::breakOff();
    platform::ScreenImage* entryScreen = nullptr;
    toolkit::saveScreen(entryScreen);
    toolkit::hideCursor();
    toolkit::setColours(Colour::White, Colour::Black);

    const int lastPage = static_cast<int>(book.pages.size());
    int page = 1;
    drawPage(book, page);
    for (;;) {
        const std::uint8_t key = toolkit::upperKey(toolkit::readKey());
        if (key == platform::key::Esc) {
            break;
        }
        if (key == platform::scan::PageUp && page > 1) {
            --page;
            drawPage(book, page);
        } else if (key == platform::scan::PageDown) {
            // Past the last page comes the bibliography; unless it ends the help, page stays
            // unchanged and the redraw below covers what it painted.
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
