// The calculator from start to end: the main screen, the About box, one calculation, the
// opcode field and every way out of the run.
#include "calc_run.hpp"
#include "support/run_end.hpp"

#include "platform/cp437.hpp"

using calctest::afterAbout;
using calctest::CalcRun;
using calctest::flagCells;
using calctest::sameFormApartFromClock;
using platform::KeyScript;
using platform::operator""_cp;
using testsupport::colourIs;
using testsupport::textIs;

namespace {

constexpr std::string_view Closing =
    "Brevanto, Calculadora de Codigo Objeto SIC/XE - Proyecto Herramientas SIC/XE";

// The run ended through the fatal stop: closing line, elapsed time, exit code 0, no screen
// image left behind.
void expectNormalEnd(CalcRun& run, const platform::RunResult& r) {
    EXPECT_TRUE(testsupport::endedThroughFatalStop(run.m, r, Closing));
}

} // namespace

// The main screen, the About box and the form are pinned cell by cell in tests/golden; what a
// screen cannot show is when the box comes.
TEST(CalculatorRun, TheAboutBoxComesHalfASecondAfterTheMainScreen) {
    CalcRun run;
    run.mark("about").keys(afterAbout()).mark("form").keys(KeyScript().esc());
    const auto r = run.run();
    expectNormalEnd(run, r);
    EXPECT_GE(run.shot("about").micros, 500'000);
    EXPECT_LT(run.shot("about").micros, 600'000);
    EXPECT_TRUE(textIs(run.at("about"), 26, 8, "Brevanto"));
}

TEST(CalculatorRun, TypicalCalculationThenAnotherOnTheCleanFormThenEnd) {
    CalcRun run;
    run.keys(afterAbout()).mark("form");
    run.text("18").keys(KeyScript().enter()).mark("opcode");
    run.text("1").mark("n").text("1").mark("i").text("0010").mark("flags");
    run.text("3010").keys(KeyScript().enter()).mark("result");
    run.text("s").mark("again");
    run.text("18").keys(KeyScript().enter()).text("110010");
    run.text("3010").keys(KeyScript().enter()).mark("second").text("N");
    const auto r = run.run();
    expectNormalEnd(run, r);

    EXPECT_TRUE(textIs(run.at("opcode"), 5, 18, "0001"));
    EXPECT_TRUE(textIs(run.at("opcode"), 15, 18, "1000"));
    EXPECT_TRUE(colourIs(run.at("opcode"), 5, 18, 4, 15, 5));
    EXPECT_EQ(run.flashesBetween("form", "opcode"), 1);
    // n alone leaves the second pattern; i puts n and i into its last two places.
    EXPECT_TRUE(textIs(run.at("n"), 15, 18, "1000"));
    EXPECT_EQ(flagCells(run.at("n")), "1     ");
    EXPECT_TRUE(textIs(run.at("i"), 15, 18, "1011"));
    // Each flag key flashes the ENTER box once and is written in its cell.
    EXPECT_EQ(run.flashesBetween("opcode", "flags"), 6);
    EXPECT_EQ(flagCells(run.at("flags")), "110010");
    EXPECT_TRUE(textIs(run.at("flags"), 25, 18, "0010"));
    EXPECT_TRUE(textIs(run.at("flags"), 63, 4, "    "));

    const auto& s = run.at("result");
    EXPECT_TRUE(textIs(s, 12, 4, "18"));
    EXPECT_TRUE(textIs(s, 63, 4, "3010"));
    EXPECT_TRUE(textIs(s, 5, 18, "0001"));
    EXPECT_TRUE(textIs(s, 15, 18, "1011"));
    EXPECT_TRUE(textIs(s, 25, 18, "0010"));
    EXPECT_TRUE(textIs(s, 47, 19, "1B2010"));
    EXPECT_TRUE(colourIs(s, 47, 19, 6, 15, 5));
    EXPECT_TRUE(textIs(s, 14, 22, "DESEAS SEGUIR CON EL PROGRAMA  [S/N]"));
    EXPECT_TRUE(colourIs(s, 14, 22, 36, 14, 1));

    // S: the clean form again, without the About box.
    EXPECT_TRUE(sameFormApartFromClock(run.at("form"), run.at("again")));
    EXPECT_TRUE(textIs(run.at("second"), 47, 19, "1B2010"));
}

TEST(CalculatorRun, OpcodeRejections) {
    struct Case {
        const char* typed;
        int titleColumn, titleRow;
        std::string title;
        int column, row;
        std::string message;
        int flashes; // the ENTER box confirms every hexadecimal opcode before its checks
    } cases[] = {
        {"c4", 36, 11, " Lo siento! ", 17, 13, "Codigo operador no corresponde al formato 3 ó 4"_cp,
         1},
        {"FF", 33, 11, "Mensaje de Error", 25, 13, "Codigo Operador Desconocido", 1},
        {"8", 33, 11, "Mensaje de Error", 25, 13, "Codigo Operador Desconocido", 1},
        {" 8", 33, 11, "Mensaje de Error", 25, 13, "Codigo Operador Desconocido", 1},
        {"G1", 33, 10, "Mensaje de Error", 25, 12, "Formato Hexadecimal Invalido", 0},
        {"4?", 33, 10, "Mensaje de Error", 25, 12, "Formato Hexadecimal Invalido", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CalcRun run;
        run.keys(afterAbout()).mark("form").text(c.typed).keys(KeyScript().enter());
        run.mark("window").keys(KeyScript().enter()).mark("after");
        run.text("18").keys(KeyScript().enter()).mark("accepted").keys(KeyScript().esc());
        const auto r = run.run();
        expectNormalEnd(run, r);

        const auto& w = run.at("window");
        EXPECT_TRUE(textIs(w, c.column, c.row, c.message));
        EXPECT_TRUE(textIs(w, c.titleColumn, c.titleRow, c.title));
        EXPECT_TRUE(textIs(w, 25, 15, "PULSE  <ENTER>  PARA  CONTINUAR"));
        EXPECT_TRUE(colourIs(w, 25, 15, 31, 15, 1));
        EXPECT_EQ(run.flashesBetween("form", "window"), c.flashes);
        EXPECT_TRUE(std::any_of(run.m.tones().begin(), run.m.tones().end(),
                                [](const platform::ToneEvent& t) { return t.hertz == 3520; }));
        // The window is gone, the opcode field is blank again and nothing else changed.
        EXPECT_TRUE(sameFormApartFromClock(run.at("form"), run.at("after")));
        EXPECT_TRUE(textIs(run.at("accepted"), 5, 18, "0001"));
    }
}

TEST(CalculatorRun, HelpAndTabInTheOpcodeField) {
    for (const KeyScript& helpKey : {KeyScript().f1(), KeyScript().text(";")}) {
        CalcRun run;
        run.keys(afterAbout()).mark("form").text("1").keys(helpKey).mark("table");
        run.keys(KeyScript().esc()).mark("back").text("1").keys(KeyScript().tab()).mark("tab");
        run.text("18").keys(KeyScript().enter()).mark("accepted").keys(KeyScript().esc());
        const auto r = run.run();
        expectNormalEnd(run, r);
        // The opcode table, whatever was typed; Esc puts the form back and edits the opcode again.
        EXPECT_TRUE(textIs(run.at("table"), 4, 7, "Tabla de Codigos de Operación Validos:"_cp));
        EXPECT_TRUE(sameFormApartFromClock(run.at("form"), run.at("back")));
        // Tab has no field to go back to: the opcode is simply edited again, with no question.
        EXPECT_TRUE(sameFormApartFromClock(run.at("form"), run.at("tab")));
        EXPECT_EQ(run.flashesBetween("form", "tab"), 0);
        EXPECT_TRUE(textIs(run.at("accepted"), 5, 18, "0001"));
    }
}

TEST(CalculatorRun, EnterOnAnEmptyFieldFlashesAndEditsItAgain) {
    CalcRun run;
    run.keys(afterAbout()).mark("form").keys(KeyScript().enter()).mark("opcode again");
    run.text("18").keys(KeyScript().enter()).text("110010").mark("address");
    run.keys(KeyScript().enter()).mark("address again");
    run.text("3010").keys(KeyScript().enter()).mark("result").text("N");
    const auto r = run.run();
    expectNormalEnd(run, r);
    EXPECT_EQ(run.flashesBetween("form", "opcode again"), 1);
    EXPECT_TRUE(sameFormApartFromClock(run.at("form"), run.at("opcode again")));
    EXPECT_EQ(run.shot("opcode again").cursorColumn, 12);
    EXPECT_EQ(run.flashesBetween("address", "address again"), 1);
    EXPECT_TRUE(sameFormApartFromClock(run.at("address"), run.at("address again")));
    EXPECT_EQ(run.shot("address again").cursorColumn, 63);
    EXPECT_TRUE(textIs(run.at("result"), 47, 19, "1B2010"));
}

TEST(CalculatorRun, EscInAnyFieldEndsTheRun) {
    struct Case {
        const char* where;
        KeyScript keys;
    } cases[] = {
        {"opcode", KeyScript().text("1")},
        {"flag n", KeyScript().text("18").enter()},
        {"flag p", KeyScript().text("18").enter().text("1100")},
        {"address", KeyScript().text("18").enter().text("110010").text("30")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        CalcRun run;
        run.keys(afterAbout()).mark("form").keys(c.keys).mark("field").keys(KeyScript().esc());
        const auto r = run.run();
        expectNormalEnd(run, r);
        // The Esc button's tone: 1000 Hz for half a second.
        const auto& tones = run.m.tones();
        const auto esc = std::find_if(tones.begin(), tones.end(),
                                      [](const platform::ToneEvent& t) { return t.hertz == 1000; });
        ASSERT_NE(esc, tones.end());
        ASSERT_NE(esc + 1, tones.end());
        EXPECT_EQ((esc + 1)->hertz, 0);
        EXPECT_EQ((esc + 1)->micros - esc->micros, 500'000);
        // The console after the stop: the closing line, then the elapsed time.
        EXPECT_NE(testsupport::textAt(run.m.screen(), 1, 1, 80).find(Closing), std::string::npos);
        EXPECT_TRUE(textIs(run.m.screen(), 1, 2, "Tiempo Transcurrido: "));
    }
}

TEST(CalculatorRun, EveryEndOfTheAddressEditPlaysTheAnalysis) {
    struct Case {
        const char* how;
        KeyScript keys; // ending the edit
        KeyScript tail; // and then the run
    } cases[] = {
        {"Enter", KeyScript().text("30").enter(), KeyScript().enter().esc()}, // below (PC)
        {"Esc", KeyScript().text("30").esc(), KeyScript()},
        {"F1", KeyScript().text("30").f1(), KeyScript().esc().esc()},
        {"Tab", KeyScript().text("30").tab(), KeyScript().text("S").esc()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CalcRun run;
        int analysing = 0;
        run.keys(afterAbout()).text("18").keys(KeyScript().enter()).text("110010");
        run.keys(c.keys).keys(c.tail);
        run.onWait([&](platform::HeadlessMachine& m) {
            if (testsupport::textAt(m.screen(), 23, 15, 13) == "...Analizando") {
                ++analysing;
            }
        });
        const auto r = run.run();
        expectNormalEnd(run, r);
        EXPECT_GT(analysing, 0);
    }
}
