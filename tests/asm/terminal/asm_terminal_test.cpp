// The real sxasm binary in a pseudo-terminal, with libvterm as the terminal: one session
// from the sound question to the closing line on the normal screen.
#include "terminal/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::PtyOptions;
using testsupport::PtyTerminal;
namespace keys = testsupport::keys;

namespace {

// The animation pauses for real: a line takes a few seconds.
constexpr int LineTimeoutMs = 30000;

bool capturing(const PtyTerminal& t) {
    return t.screen().text(33, 9, 19) == " Módulo de Captura " &&
           t.screen().text(41, 13, 15) == std::string(15, ' ');
}

} // namespace

TEST(TerminalRun, OneSessionFromTheSoundQuestionToTheClosingLine) {
    PtyOptions options;
    options.fakeTime = "2026-03-10 10:00:00"; // a date the start-up gates accept
    PtyTerminal t({SX_ASM_BINARY}, options);

    ASSERT_TRUE(t.waitForText(30, 15, " Activamos Sonidos?  [S/N]"));
    EXPECT_TRUE(t.colourIs(30, 15, 26, 14, 1));
    EXPECT_TRUE(t.screen().altScreen());
    t.type("n");

    ASSERT_TRUE(t.waitForText(22, 8, "Quelmar"));
    t.type(keys::Enter);

    // The main screen, in its colours and shadows, under the capture window.
    ASSERT_TRUE(t.waitUntil([&] { return capturing(t); })) << t.screen().dump();
    EXPECT_TRUE(t.waitForText(24, 1, "Taller de Programación de Sistemas"));
    EXPECT_TRUE(t.colourIs(24, 1, 34, 0, 7));
    EXPECT_TRUE(t.waitForText(6, 3, "Codigo Operador"));
    EXPECT_TRUE(t.colourIs(6, 3, 15, 15, 5));
    EXPECT_TRUE(t.colourIs(4, 3, 1, 8, 0)) << "the label box's shadow";
    EXPECT_TRUE(t.waitForText(2, 25, "F1"));
    EXPECT_TRUE(t.colourIs(2, 25, 2, 4, 7));
    EXPECT_TRUE(t.colourIs(10, 13, 31, 0, 7));
    EXPECT_TRUE(t.colourIs(41, 13, 15, 15, 1));
    EXPECT_TRUE(t.colourIs(40, 20, 1, 8, 0)) << "the capture window's shadow";
    EXPECT_TRUE(t.waitForText(71, 25, "10:00")) << "the clock under faketime";

    // One assembled line and its object code.
    t.type("+JSUB 1000\r");
    ASSERT_TRUE(t.waitForText(47, 19, "4B101000", LineTimeoutMs)) << t.screen().dump();
    EXPECT_TRUE(t.colourIs(47, 19, 8, 15, 5));
    EXPECT_TRUE(t.waitForText(56, 4, "1"));
    EXPECT_TRUE(t.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA  [S/N]"));
    EXPECT_TRUE(t.colourIs(14, 22, 36, 14, 1));
    t.type("s");
    ASSERT_TRUE(t.waitUntil([&] { return capturing(t); })) << t.screen().dump();
    EXPECT_EQ(t.screen().text(12, 4, 2), "  ") << "the results are gone";
    EXPECT_EQ(t.screen().text(56, 4, 1), " ");

    // An error window, and the screen it restores.
    t.type("QUELMARQUELMAR\r"); // one long word: a short animation
    ASSERT_TRUE(t.waitForText(25, 13, "Codigo Operador Desconocido", LineTimeoutMs))
        << t.screen().dump();
    EXPECT_TRUE(t.waitForText(25, 15, "PULSE  <ENTER>  PARA  CONTINUAR"));
    EXPECT_TRUE(t.waitForText(33, 11, "Mensaje de Error"));
    EXPECT_TRUE(t.colourIs(25, 13, 27, 15, 1));
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitUntil([&] { return capturing(t); })) << t.screen().dump();
    EXPECT_EQ(t.screen().find("Mensaje de Error"), std::make_pair(0, 0));

    // A help page from the capture window, and back to the empty editor.
    t.type(keys::F1);
    ASSERT_TRUE(t.waitForText(4, 3, "Pagina 1"));
    EXPECT_TRUE(t.waitForText(4, 9, "Conjunto de Instrucciones:"));
    t.type(keys::Esc);
    ASSERT_TRUE(t.waitUntil([&] { return capturing(t); })) << t.screen().dump();

    // Esc ends the run: the terminal is given back with the closing line and the time.
    t.type(keys::Esc);
    const auto end = t.waitExit(10000);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_FALSE(t.screen().altScreen());
    const auto closing =
        t.screen().find("Quelmar, Ensamblador de Lineas SIC/XE - Proyecto Herramientas SIC/XE");
    ASSERT_NE(closing.second, 0) << t.screen().dump();
    EXPECT_EQ(t.screen().rowText(closing.second + 1).rfind("Tiempo Transcurrido: 00:00:", 0), 0U)
        << t.screen().dump();
}

namespace {

// Rows 1 to 24 of sxasm's capture screen (row 25 holds the ticking clock), in a terminal
// of the given environment.
std::vector<std::string> captureScreenRows(const std::vector<std::string>& env) {
    PtyOptions options;
    options.fakeTime = "2026-03-10 10:00:00";
    options.env = env;
    PtyTerminal t({SX_ASM_BINARY}, options);
    std::vector<std::string> rows;
    if (!t.waitForText(30, 15, " Activamos Sonidos?  [S/N]")) {
        ADD_FAILURE() << "no sound question\n" << t.screen().dump();
        return rows;
    }
    t.type("n");
    if (!t.waitForText(22, 8, "Quelmar")) {
        ADD_FAILURE() << "no About box\n" << t.screen().dump();
        return rows;
    }
    t.type(keys::Enter);
    // The frame of the capture window may arrive in several reads: wait for its last row too.
    if (!t.waitUntil([&] { return capturing(t) && t.screen().text(78, 19, 1) == "╝"; })) {
        ADD_FAILURE() << "no capture window\n" << t.screen().dump();
        return rows;
    }
    for (int row = 1; row <= 24; ++row) {
        rows.push_back(t.screen().text(1, row, 80));
    }
    t.type(keys::Esc);
    EXPECT_TRUE(t.waitExit(10000).exited);
    return rows;
}

} // namespace

TEST(TerminalRun, WithoutColoursEveryCharacterStaysThatColoursShow) {
    const auto colour = captureScreenRows({});
    // The capture window's shadow lies over the main window's frames (column 4, row 20).
    ASSERT_EQ(colour.size(), 24U);
    ASSERT_EQ(colour[14].rfind("╚═══║", 0), 0U) << colour[14];
    for (const auto& env :
         {std::vector<std::string>{"NO_COLOR=1"}, std::vector<std::string>{"TERM=vt100"}}) {
        const auto mono = captureScreenRows(env);
        ASSERT_EQ(mono.size(), 24U) << env[0];
        for (std::size_t row = 0; row < 24; ++row) {
            EXPECT_EQ(mono[row], colour[row]) << env[0] << ", row " << row + 1;
        }
    }
}

// In a terminal too small for the screen (and never asked to grow: no terminal named in the
// environment), the notice shows whole words, and Esc ends the run with the closing line.
TEST(TerminalRun, EscUnderTheTooSmallNoticeEndsTheRunWithTheClosingLine) {
    PtyOptions options;
    options.fakeTime = "2026-03-10 10:00:00";
    options.columns = 40;
    options.rows = 15;
    PtyTerminal t({SX_ASM_BINARY}, options);
    ASSERT_TRUE(t.waitForTextAnywhere("Pulse Esc para salir del programa."));
    const std::vector<std::string> notice = {"La ventana es demasiado pequeña (40×15).",
                                             "Amplíela a 80 columnas y 25 filas como", "mínimo.",
                                             "Pulse Esc para salir del programa."};
    for (std::size_t i = 0; i < notice.size(); ++i) {
        const int row = 6 + static_cast<int>(i);
        const std::string text = t.screen().rowText(row);
        EXPECT_EQ(text.substr(text.find_first_not_of(' ')), notice[i]) << "row " << row;
    }
    t.type(keys::Esc);
    const auto end = t.waitExit(10000);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_NE(t.output().find("Quelmar, Ensamblador de Lineas SIC/XE - Proyecto Herramientas "
                              "SIC/XE\r\nTiempo Transcurrido: 00:00:"),
              std::string::npos)
        << t.screen().dump();
    EXPECT_TRUE(t.sizeRequests().empty());
}
