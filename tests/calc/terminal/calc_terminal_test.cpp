// The sxcalc binary in a real terminal: a pseudo-terminal with libvterm as the terminal, on a
// pinned date, from the About box to the closing line.
#include "terminal/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <string>

using testsupport::PtyOptions;
using testsupport::PtyTerminal;
namespace keys = testsupport::keys;

namespace {

PtyOptions pinnedDate() {
    PtyOptions options;
    options.fakeTime = "2026-03-10 10:00:00";
    options.env = {"VTE_VERSION=7006"}; // a terminal that keeps a stack of window titles
    return options;
}

} // namespace

TEST(CalculatorTerminal, AboutCalculationErrorWindowAndClosingLine) {
    PtyTerminal t({SX_CALC_BINARY}, pinnedDate());

    // The About box over the main screen; Enter confirms its OK button.
    ASSERT_TRUE(t.waitForText(26, 8, "Brevanto"));
    EXPECT_TRUE(t.screen().altScreen());
    EXPECT_EQ(t.screen().title(), "sxcalc — calculadora de código objeto SIC/XE");
    EXPECT_EQ(t.screen().text(33, 1, 16), "Datos de Entrada");
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().text(26, 8, 8) != "Brevanto"; }))
        << t.screen().dump();
    EXPECT_EQ(t.screen().text(6, 3, 15), "Codigo Operador");
    EXPECT_EQ(t.screen().text(61, 3, 9), "Dirección");
    EXPECT_TRUE(t.colourIs(12, 4, 2, 15, 5));
    // The clock ticks in 0 on 7 at (71,25).
    ASSERT_TRUE(t.waitForText(71, 25, "10:0"));
    EXPECT_TRUE(t.colourIs(71, 25, 8, 0, 7));

    // The typical calculation.
    t.type("18");
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitForText(5, 18, "0001"));
    EXPECT_EQ(t.screen().text(15, 18, 4), "1000");
    t.type("110010");
    ASSERT_TRUE(t.waitForText(25, 18, "0010", 10000));
    EXPECT_EQ(t.screen().text(15, 18, 4), "1011");
    EXPECT_EQ(t.screen().text(26, 4, 1) + t.screen().text(56, 4, 1), "10");
    t.type("3010");
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitForText(47, 19, "1B2010"));
    EXPECT_TRUE(t.colourIs(47, 19, 6, 15, 5));
    ASSERT_TRUE(t.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA  [S/N]"));
    EXPECT_TRUE(t.colourIs(14, 22, 36, 14, 1));

    // S: the clean form, then an opcode that is no hexadecimal text.
    t.type("S");
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().text(47, 19, 6) == "      "; }))
        << t.screen().dump();
    t.type("G1");
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitForText(25, 12, "Formato Hexadecimal Invalido"));
    EXPECT_TRUE(t.colourIs(25, 12, 28, 15, 1));
    EXPECT_EQ(t.screen().text(33, 10, 16), "Mensaje de Error");
    const std::string underWindow = t.screen().text(10, 10, 61);
    EXPECT_NE(underWindow.find("╔"), std::string::npos);
    t.type(keys::Enter);
    // The window is gone and the form under it is back.
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().text(25, 12, 28) == std::string(28, ' '); }))
        << t.screen().dump();
    EXPECT_TRUE(t.colourIs(25, 12, 28, 0, 7));
    EXPECT_EQ(t.screen().text(11, 4, 4), "[  ]");
    EXPECT_EQ(t.screen().text(62, 11, 11), " E N T E R ");

    // A second calculation, then N ends the run.
    t.type("18");
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitForText(5, 18, "0001"));
    t.type("110010");
    ASSERT_TRUE(t.waitForText(25, 18, "0010", 10000));
    t.type("3010");
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA  [S/N]"));
    t.type("N");
    const auto end = t.waitExit();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_EQ(t.screen().title(), "Terminal");
    // The normal screen now shows the closing line and the run time.
    const auto closing = t.screen().find("Proyecto Herramientas SIC/XE");
    ASSERT_NE(closing.second, 0) << t.screen().dump();
    EXPECT_EQ(t.screen().rowText(closing.second + 1).rfind("Tiempo Transcurrido: 00:00:", 0), 0u)
        << t.screen().dump();
}
