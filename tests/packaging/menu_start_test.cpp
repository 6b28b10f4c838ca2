// The menu's launcher (packaging/menu-start.in, as the build filled it in) with the real
// programs, in a pseudo-terminal as a desktop's terminal runs it: on a refused date the
// program's message stays until a key; on any other day the window closes with the program.
#include "terminal/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <termios.h>

using testsupport::PtyOptions;
using testsupport::PtyTerminal;
namespace keys = testsupport::keys;

namespace {

// The state letter of a process in /proc ('Z' ended, not yet reaped; 'S' sleeping).
char processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

struct RefusalCase {
    const char* name;
    const char* program;
    const char* date;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuStartRefused : public ::testing::TestWithParam<RefusalCase> {};

} // namespace

TEST_P(MenuStartRefused, TheMessageStaysUntilAKey) {
    PtyOptions options;
    options.fakeTime = GetParam().date;
    options.foregroundJob = false; // the launcher leads the session, as in a desktop's terminal
    PtyTerminal t({SX_MENU_START, GetParam().program}, options);
    ASSERT_TRUE(t.waitForText(1, 1, "!Lo Siento!...!Rechazo la Fecha de la PC..."));
    EXPECT_EQ(t.screen().rowText(2).rfind(" ...Cambiela y Reinicie el Programa!...", 0), 0U);
    ASSERT_TRUE(t.waitForText(1, 3, "Pulse una tecla para cerrar la ventana."));
    // It waits for one key, without echo: the terminal is out of its line mode meanwhile.
    ASSERT_TRUE(t.waitUntil([&] { return (t.termiosNow().c_lflag & ICANON) == 0; }));
    EXPECT_NE(processState(t.pid()), 'Z');
    t.type("x");
    const auto end = t.waitExit();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(testsupport::sameTermios(t.termiosAtStart(), t.termiosNow()));
    EXPECT_EQ(t.screen().find("x"), std::make_pair(0, 0)) << "the key is not echoed";
}

INSTANTIATE_TEST_SUITE_P(
    Dates, MenuStartRefused,
    ::testing::Values(RefusalCase{"AssemblerOn14February", SX_ASM_BINARY, "2026-02-14 10:00:00"},
                      RefusalCase{"CalculatorOn25December", SX_CALC_BINARY, "2027-12-25 23:00:00"},
                      RefusalCase{"CalculatorOn19January", SX_CALC_BINARY, "2027-01-19 08:00:00"},
                      RefusalCase{"AssemblerOn12October", SX_ASM_BINARY, "2026-10-12 12:00:00"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MenuStart, OnAnAcceptedDateTheWindowClosesWithTheProgram) {
    PtyOptions options;
    options.fakeTime = "2026-02-13 10:00:00"; // the day before a refused one
    options.foregroundJob = false;
    PtyTerminal t({SX_MENU_START, SX_CALC_BINARY}, options);
    ASSERT_TRUE(t.waitForText(26, 8, "Brevanto"));
    t.type(keys::Enter);
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().text(26, 8, 8) != "Brevanto"; }));
    ASSERT_TRUE(t.waitForText(71, 25, "10:0"));
    t.type(keys::Esc);
    const auto end = t.waitExit();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_NE(t.screen().find("Tiempo Transcurrido: ").second, 0) << t.screen().dump();
    EXPECT_EQ(t.screen().find("Pulse una tecla"), std::make_pair(0, 0));
}
