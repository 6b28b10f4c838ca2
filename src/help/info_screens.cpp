// The About box, the bibliography page at the end of every help book, and the calculator's
// analysing animation.
#include "help/help.hpp"
#include "help/pager.hpp"

#include "platform/keys.hpp"
#include "runtime/startup.hpp"

#include "toolkit/okbutton.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <string>

namespace help {

using toolkit::Colour;

// Read each time a help screen is drawn, so helpStartup has to run before the first one; until
// then a monochrome display would get the cyan pair.
ColourPair HelpColours{Colour::Black, Colour::Cyan};

using platform::operator""_cp;

namespace {

// Serves both resetState and the colour branch of helpStartup, so a reset and a start on a colour
// display agree.
constexpr ColourPair ColourHelpColours{Colour::Black, Colour::Cyan};
constexpr ColourPair MonoHelpColours{Colour::Black, Colour::LightGrey};

// --- About box
constexpr int AboutFaceColumn = 30;
constexpr Colour AboutFg = Colour::Black;
constexpr Colour AboutBg = Colour::LightGrey;

// --- Bibliography page
constexpr int BibliographyColumn = 12;

// Rows are absolute screen rows; 7 to 19 fit inside the window that showBibliography draws from
// row 5 to row 21.
constexpr PageLine BibliographyLines[] = {
    {7, Cp<"  BIBLIOGRAFIA:">},
    {9, Cp<"\"System Software: An Introduction to Systems Programming\"">},
    {11, Cp<"Autores: Leland L. Beck">},
    {13, Cp<"Editorial: Addison-Wesley">},
    {15, Cp<"Investigación por:">},
    {17, runtime::ProjectName},
    {19, Cp<"Material del Taller de Programación de Sistemas">},
};

// CDh is the double horizontal line of code page 437. Zero gives an empty string; a negative
// length would convert to a huge size, so callers must not pass one.
std::string doubleLine(int length) {
    return std::string(static_cast<std::size_t>(length), '\xCD');
}

// --- Analysing animation
constexpr int SpinnerColumn = 20;
constexpr int SpinnerRow = 15;
// Each frame is three characters wide, so it overwrites the brackets and leaves the word after
// them standing. The last frame repeats the first, so every pass ends on the upright bar.
constexpr std::string_view SpinnerFrames[] = {"[|]", "[/]", "[-]", "[\\]", "[|]"};

} // namespace

void resetState() {
    // Ignores the display kind; helpStartup must follow to choose the monochrome pair.
    HelpColours = ColourHelpColours;
}

void helpStartup() {
    toolkit::breakOff();
    HelpColours = toolkit::MonoDisplay ? MonoHelpColours : ColourHelpColours;
}

void showAbout(model::Program program) {
    platform::ScreenImage* boxScreen = nullptr;
    toolkit::saveScreen(boxScreen);
    toolkit::hideCursor();
    toolkit::drawWindow({18, 5, 53, 22}, {{Colour::White, Colour::LightGrey}}, " Acerca ");
    if (program == model::Program::Assembler) {
        toolkit::writeAt(22, 8, {AboutFg, AboutBg}, "Quelmar");
    } else {
        toolkit::writeAt(26, 8, {AboutFg, AboutBg}, "Brevanto");
    }
    toolkit::writeAt(30, 10, {AboutFg, AboutBg}, "Versión I"_cp);
    toolkit::writeAt(27, 12, {AboutFg, AboutBg}, "Desarrollado por:");
    toolkit::writeAt(20, 14, {AboutFg, AboutBg}, runtime::ProjectName);
    toolkit::writeAt(1, 25, {AboutFg, AboutBg}, std::string(platform::ScreenColumns, ' '));
    toolkit::writeAt(2, 25, {AboutFg, AboutBg},
                     "Herramientas de enseñanza para el Taller de Programación de Sistemas"_cp);

    platform::ScreenImage* underButton = nullptr;
    toolkit::drawOkButton(AboutFaceColumn, underButton);
    toolkit::OkWaitState wait;
    toolkit::waitOkButton(AboutFaceColumn, wait);
    toolkit::confirmOkButton(AboutFaceColumn, underButton, boxScreen);
}

BibliographyExit showBibliography(const BibliographyRuns& runs) {
    const ColourPair colours = HelpColours;
    toolkit::hideCursor();
    // The last page's bottom labels give way to plain frame.
    toolkit::writeAt(67, 24, colours, doubleLine(runs.overPageDown));
    toolkit::writeAt(4, 24, colours, doubleLine(runs.overEsc));
    toolkit::drawWindow({10, 5, 70, 21}, {colours}, " BIBLIOGRAFIA ");
    for (const PageLine& line : BibliographyLines) {
        toolkit::writeAt(BibliographyColumn, line.row, colours, line.text);
    }
    toolkit::writeAt(65, 3, colours, doubleLine(runs.overTopLine));
    toolkit::writeAt(60, 5, colours, PageUpLabel);
    toolkit::writeAt(12, 21, colours, EscLabel);
    for (;;) {
        const std::uint8_t key = toolkit::upperKey(toolkit::readKey());
        if (key == platform::scan::PageUp) {
            return BibliographyExit::BackToLastPage;
        }
        if (key == platform::key::Esc) {
            return BibliographyExit::LeaveHelp;
        }
    }
}

void showAnalyzing() {
    auto& m = platform::machine();
    toolkit::hideCursor();
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::writeAt(SpinnerColumn, SpinnerRow, {Colour::Black, Colour::LightGrey},
                     "[|]...Analizando");
    const int passes = m.random(10);
    for (int pass = 0; pass < passes; ++pass) {
        for (const std::string_view frame : SpinnerFrames) {
            toolkit::writeAt(SpinnerColumn, SpinnerRow, {Colour::Black, Colour::LightGrey}, frame);
            // The frequency is drawn before the duration.
            const int hertz = m.random(1000);
            const int milliseconds = m.random(50);
            toolkit::beep(hertz, milliseconds);
        }
    }
    toolkit::restoreScreen(saved);
    m.toneOff();
}

} // namespace help
