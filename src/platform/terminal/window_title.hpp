// The window's title while a program runs. A desktop terminal shows in its title bar (and a
// task bar) what the program running in it last set; each program sets its name and purpose
// when it takes the terminal, and gives the old title back when it leaves it, stopped or
// ended. xterm and VTE's terminals keep a stack of titles (XTWINOPS: CSI 22 ; 0 t saves the
// title, CSI 23 ; 0 t brings the saved one back), and say what they are by XTERM_VERSION and
// VTE_VERSION; on other terminals the title is reset to empty at the end, which they show as
// their own default. The Linux console, TERM=dumb and the hardware VT terminals keep no title
// and are sent nothing. Inside tmux or GNU screen (TERM screen* or tmux*) the outer terminal's
// variables are inherited but the title is the multiplexer's: reset, never a stack.
#pragma once

#include <string>
#include <string_view>

namespace platform::term {

enum class TitleSupport {
    None,  // no title: nothing is sent
    Reset, // set at the start, reset to empty at the end
    Stack, // the old title saved at the start and brought back at the end
};

struct TitleKind {
    TitleSupport support = TitleSupport::None;
    // xterm reads a title as ISO 8859-1 unless told that it is UTF-8 (CSI > 2 t); the mode is
    // reset again at the end (CSI > 2 T).
    bool xtermUtf8 = false;
};

// From TERM, VTE_VERSION, XTERM_VERSION and KONSOLE_VERSION (any may be null).
TitleKind titleKind(const char* term, const char* vteVersion, const char* xtermVersion,
                    const char* konsoleVersion);

// What sets the title (UTF-8; control characters are left out) when the terminal is taken,
// and what gives the old one back when it is left. Both empty for TitleSupport::None or an
// empty title.
std::string titleOnSequence(TitleKind kind, std::string_view title);
std::string titleOffSequence(TitleKind kind, std::string_view title);

} // namespace platform::term
