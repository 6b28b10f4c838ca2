// The flag fields and the backward correction: each scenario is one run from the About box
// to the end, with the screen checked where the program waits for the next key.
#include "calc_run.hpp"

#include "platform/cp437.hpp"

#include <tuple>

using calctest::afterAbout;
using calctest::CalcRun;
using calctest::flagCells;
using calctest::questionText;
using calctest::sameFormApartFromClock;
using platform::KeyScript;
using platform::operator""_cp;
using testsupport::colourIs;
using testsupport::textAt;
using testsupport::textIs;

namespace {

// The About box closed and the opcode 18 accepted: field n is being read.
CalcRun& withOpcode18(CalcRun& run) {
    run.keys(afterAbout()).text("18").keys(KeyScript().enter());
    return run;
}

std::string flagQuestion(char flag, char value) {
    return std::string("Desea modificar la Bandera \"") + flag + "\" -> " + value;
}

// The modify question box at (12,6): the question, the field's value, the box's right edge.
::testing::AssertionResult asks(const platform::ScreenMemory& s, const std::string& question) {
    auto shown = textIs(s, 12, 6, question + "\xB3");
    if (!shown) {
        return shown;
    }
    return colourIs(s, 12, 6, static_cast<int>(question.size()), 14, 1);
}

// The field at this column reads its key: the cursor stands in its cell, no question is up.
void expectReading(CalcRun& run, const std::string& mark, int column) {
    const auto& s = run.shot(mark);
    EXPECT_TRUE(s.cursorVisible) << mark;
    EXPECT_EQ(s.cursorColumn, column) << mark;
    EXPECT_EQ(s.cursorRow, 4) << mark;
    EXPECT_EQ(textAt(s.screen, 12, 6, 40), std::string(40, ' ')) << mark;
}

// Sweeps of the siren that started between two marks: each begins at 440 Hz.
int sirenSweepsBetween(CalcRun& run, const std::string& from, const std::string& to) {
    const auto& tones = run.m.tones();
    int sweeps = 0;
    for (std::size_t k = run.shot(from).tones; k < run.shot(to).tones; ++k) {
        sweeps += tones[k].hertz == 440 ? 1 : 0;
    }
    return sweeps;
}

const std::string WrongFlags = "         Combinación de Banderas errónea"_cp;
const std::string SicForm = "[n i]=0 (formato SIC): b, p y e valen 0";
const std::string BAndP = "[b p]->No se activan simultáneamente."_cp;
const std::string Format4 = "En el Formato 4 (e=1) b y p deben valer 0";

// A window of a refused flag combination: frame, heading, the rule, the [Tab] suggestion.
::testing::AssertionResult flagWindow(const platform::ScreenMemory& s, const std::string& rule) {
    for (const auto& [column, row, text] :
         {std::tuple{6, 10, std::string("\xC9\xCD")}, std::tuple{72, 18, std::string("\xBC")},
          std::tuple{10, 13, WrongFlags}, std::tuple{10, 14, rule},
          std::tuple{10, 15, std::string("Sugerencia: cambie los valores usando [Tab]")},
          std::tuple{25, 17, std::string("PULSE  <ENTER>  PARA  CONTINUAR")}}) {
        auto shown = textIs(s, column, row, text);
        if (!shown) {
            return shown;
        }
    }
    return colourIs(s, 10, 14, static_cast<int>(rule.size()), 15, 1);
}

} // namespace

TEST(FlagStepping, TabInXAsksAboutIAndSReopensIt) {
    CalcRun run;
    withOpcode18(run).text("11").mark("x").keys(KeyScript().tab()).mark("question");
    run.keys(KeyScript().esc()).text("1").mark("still").text("s").mark("i").text("0");
    run.mark("after").keys(KeyScript().esc());
    run.run();
    EXPECT_EQ(flagCells(run.at("x")), "11    ");
    const auto& q = run.at("question");
    EXPECT_TRUE(asks(q, flagQuestion('i', '1')));
    EXPECT_NE(textAt(q, 12, 7, 35).find(" [S/N]? "), std::string::npos);
    EXPECT_EQ(flagCells(q), "1     "); // the cell of i is blanked by the Tab
    EXPECT_FALSE(run.shot("question").cursorVisible);
    // Only S and N answer: Esc and other keys leave the question up.
    EXPECT_TRUE(sameFormApartFromClock(q, run.at("still")));
    EXPECT_EQ(run.beepsBetween("question", "still", 1000, 500), 0);
    // S takes the question away and reads i in its blank cell.
    expectReading(run, "i", 32);
    EXPECT_EQ(flagCells(run.at("i")), "1     ");
    EXPECT_EQ(run.flashesBetween("x", "i"), 0);
    // The new i flashes, is written and changes the second pattern.
    EXPECT_EQ(run.flashesBetween("i", "after"), 1);
    EXPECT_EQ(flagCells(run.at("after")), "10    ");
    EXPECT_TRUE(textIs(run.at("after"), 15, 18, "1010"));
    expectReading(run, "after", 38);
}

TEST(FlagStepping, NAnswersKeepValuesUpToTheOpcodeAndEnterTakesThemOver) {
    CalcRun run;
    withOpcode18(run).text("11").keys(KeyScript().tab()).mark("question i");
    run.text("N").mark("question n").text("N").mark("question opcode").text("N").mark("n");
    run.keys(KeyScript().enter()).mark("i").keys(KeyScript().enter()).mark("x");
    run.keys(KeyScript().enter()).mark("x refused").text("0").mark("b").keys(KeyScript().esc());
    run.run();
    EXPECT_TRUE(asks(run.at("question i"), flagQuestion('i', '1')));
    // N writes i back and asks about n, whose cell keeps its value.
    EXPECT_TRUE(asks(run.at("question n"), flagQuestion('n', '1')));
    EXPECT_EQ(flagCells(run.at("question n")), "11    ");
    EXPECT_TRUE(asks(run.at("question opcode"), "Desea modificar el Codigo Operador -> 18"));
    // N at the opcode re-checks it: the ENTER flash, the plain patterns, then n is read.
    EXPECT_EQ(run.flashesBetween("question opcode", "n"), 1);
    expectReading(run, "n", 26);
    EXPECT_TRUE(textIs(run.at("n"), 12, 4, "18"));
    EXPECT_TRUE(textIs(run.at("n"), 5, 18, "0001"));
    EXPECT_TRUE(textIs(run.at("n"), 15, 18, "1000"));
    // Enter takes over the kept n and i, each with its flash.
    EXPECT_EQ(run.flashesBetween("n", "i"), 1);
    expectReading(run, "i", 32);
    EXPECT_EQ(flagCells(run.at("i")), "11    ");
    EXPECT_TRUE(textIs(run.at("i"), 15, 18, "1000"));
    expectReading(run, "x", 38);
    EXPECT_TRUE(textIs(run.at("x"), 15, 18, "1011"));
    // x has no kept value: Enter only flashes.
    EXPECT_EQ(run.flashesBetween("x", "x refused"), 1);
    expectReading(run, "x refused", 38);
    EXPECT_TRUE(sameFormApartFromClock(run.at("x"), run.at("x refused")));
    EXPECT_EQ(flagCells(run.at("b")), "110   ");
    expectReading(run, "b", 44);
}

TEST(FlagStepping, TabInNGoesStraightToTheOpcodeQuestion) {
    CalcRun run;
    withOpcode18(run).mark("n").keys(KeyScript().tab()).mark("question").text("S").mark("edit");
    run.text("20").keys(KeyScript().enter()).mark("n again").keys(KeyScript().esc());
    run.run();
    EXPECT_TRUE(asks(run.at("question"), "Desea modificar el Codigo Operador -> 18"));
    // S edits the opcode from blank.
    EXPECT_TRUE(textIs(run.at("edit"), 12, 4, "  "));
    EXPECT_EQ(run.shot("edit").cursorColumn, 12);
    EXPECT_TRUE(textIs(run.at("n again"), 5, 18, "0010"));
    EXPECT_TRUE(textIs(run.at("n again"), 15, 18, "0000"));
    expectReading(run, "n again", 26);
}

TEST(FlagStepping, TabInPThenNForBAndSForXContinuesWithTheKeptB) {
    CalcRun run;
    withOpcode18(run).text("1100").mark("p").keys(KeyScript().tab()).mark("question b");
    run.text("N").mark("question x").text("S").mark("x").text("0").mark("b");
    run.keys(KeyScript().enter()).mark("p again").keys(KeyScript().esc());
    run.run();
    EXPECT_TRUE(asks(run.at("question b"), flagQuestion('b', '0')));
    EXPECT_EQ(flagCells(run.at("question b")), "110   ");
    EXPECT_TRUE(asks(run.at("question x"), flagQuestion('x', '0')));
    EXPECT_EQ(flagCells(run.at("question x")), "1100  ");
    EXPECT_EQ(flagCells(run.at("x")), "11 0  ");
    expectReading(run, "x", 38);
    // x flashes as usual; b then reads afresh and Enter takes over the kept b.
    EXPECT_EQ(run.flashesBetween("x", "b"), 1);
    expectReading(run, "b", 44);
    EXPECT_EQ(run.flashesBetween("b", "p again"), 1);
    EXPECT_EQ(flagCells(run.at("p again")), "1100  ");
    expectReading(run, "p again", 50);
}

TEST(FlagStepping, BIsTakenWithoutTheFlashOnlyWhileCorrected) {
    CalcRun run;
    withOpcode18(run).text("110").mark("b").text("0").mark("p").keys(KeyScript().tab());
    run.text("S").mark("b corrected").text("1").mark("p again").keys(KeyScript().tab());
    run.text("N").text("S").mark("x corrected").text("0").mark("b read").keys(KeyScript().esc());
    run.run();
    EXPECT_EQ(run.flashesBetween("b", "p"), 1);
    EXPECT_EQ(run.flashesBetween("b corrected", "p again"), 0);
    EXPECT_EQ(flagCells(run.at("p again")), "1101  ");
    expectReading(run, "p again", 50);
    // In x a corrected key flashes like any other.
    EXPECT_EQ(run.flashesBetween("x corrected", "b read"), 1);
    expectReading(run, "b read", 44);
}

TEST(FlagStepping, AfterSEnterIsRefusedEvenWithAKeptValue) {
    CalcRun run;
    // Keep i with N, reopen n with S, take i over with Enter, then Tab back into i and say S.
    withOpcode18(run).text("11").keys(KeyScript().tab()).text("N").text("S").text("1");
    run.keys(KeyScript().enter()).mark("x").keys(KeyScript().tab()).text("S").mark("i");
    run.keys(KeyScript().enter()).mark("refused").text("0").mark("x again");
    run.keys(KeyScript().esc());
    run.run();
    expectReading(run, "x", 38);
    EXPECT_EQ(flagCells(run.at("x")), "11    ");
    EXPECT_EQ(run.flashesBetween("i", "refused"), 1);
    expectReading(run, "refused", 32);
    EXPECT_EQ(flagCells(run.at("refused")), "1     ");
    EXPECT_TRUE(textIs(run.at("refused"), 15, 18, "1011"));
    EXPECT_EQ(flagCells(run.at("x again")), "10    ");
    EXPECT_TRUE(textIs(run.at("x again"), 15, 18, "1010"));
}

TEST(FlagStepping, HelpInAFlagFieldReturnsToTheSameField) {
    for (const KeyScript& helpKey : {KeyScript().f1(), KeyScript().text(";")}) {
        CalcRun run;
        withOpcode18(run).text("1").mark("i").keys(helpKey).mark("book");
        run.keys(KeyScript().esc()).mark("i again").text("1").mark("x").keys(KeyScript().esc());
        run.run();
        EXPECT_TRUE(textIs(run.at("book"), 4, 7, "Modos de Direccionamiento en SIC:"));
        EXPECT_TRUE(sameFormApartFromClock(run.at("i"), run.at("i again")));
        expectReading(run, "i again", 32);
        EXPECT_EQ(run.flashesBetween("i", "i again"), 0);
        EXPECT_EQ(flagCells(run.at("x")), "11    ");
    }
}

TEST(FlagStepping, HelpDuringACorrectionAsksAgainShowingTheSemicolon) {
    for (const KeyScript& helpKey : {KeyScript().f1(), KeyScript().text(";")}) {
        CalcRun run;
        withOpcode18(run).text("11").keys(KeyScript().tab()).text("S").keys(helpKey);
        run.keys(KeyScript().esc()).mark("question").text("N").mark("question n");
        // n reopened and accepted; i has only ';' kept, so Enter is refused there.
        run.text("S").text("1").mark("i").keys(KeyScript().enter()).mark("refused");
        run.text("1").mark("x").keys(KeyScript().esc());
        run.run();
        EXPECT_TRUE(asks(run.at("question"), flagQuestion('i', ';')));
        EXPECT_TRUE(asks(run.at("question n"), flagQuestion('n', '1')));
        EXPECT_EQ(flagCells(run.at("question n")), "1;    ");
        expectReading(run, "i", 32);
        EXPECT_EQ(run.flashesBetween("i", "refused"), 1);
        expectReading(run, "refused", 32);
        EXPECT_EQ(flagCells(run.at("x")), "11    ");
    }
}

TEST(FlagStepping, IndexingWithImmediateOrIndirectReadsXAgain) {
    struct Case {
        const char* ni;
        std::string heading;
    } cases[] = {
        {"10", "Con direccionamiento Indirecto:"},
        {"01", "Con direccionamiento Inmediato:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ni);
        CalcRun run;
        withOpcode18(run).text(c.ni).text("1").mark("window").keys(KeyScript().enter());
        run.mark("x again").text("0").mark("b").keys(KeyScript().esc());
        run.run();
        const auto& w = run.at("window");
        EXPECT_TRUE(textIs(w, 22, 12, c.heading));
        EXPECT_TRUE(textIs(w, 22, 13, "No se puede usar Indizacion(X=1)"));
        EXPECT_EQ(flagCells(w), std::string(c.ni) + "1   ");
        expectReading(run, "x again", 38);
        EXPECT_EQ(flagCells(run.at("x again")), std::string(c.ni) + "    ");
        expectReading(run, "b", 44);
    }
    // With n = i, indexing is accepted at once.
    for (const char* ni : {"11", "00"}) {
        CalcRun run;
        withOpcode18(run).text(ni).text("1").mark("b").keys(KeyScript().esc());
        run.run();
        expectReading(run, "b", 44);
        EXPECT_EQ(flagCells(run.at("b")), std::string(ni) + "1   ");
    }
}

TEST(FlagStepping, CombinationsOfNoInstructionAreRefusedAtTheFieldThatCompletesThem) {
    struct Case {
        const char* opcode;
        const char* typed; // the flag keys up to the refused one
        std::string rule;  // empty: nothing is refused
        int column;        // the refused field's cell
    } cases[] = {
        {"48", "000001", SicForm, 56},                             // 48 / 000001 / 1036
        {"18", "0001", SicForm, 44},                               // 18 / 000100 / 6010
        {"18", "00001", SicForm, 50},  {"00", "11011", BAndP, 50}, // 00 / 110110 / 30
        {"00", "110011", Format4, 56},                             // 00 / 110011 / 3010
        {"18", "110101", Format4, 56}, {"18", "110010", "", 0}, // 18 / 110010 / 3010 gives 1B2010
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.opcode) + " " + c.typed);
        const std::string typed = c.typed;
        CalcRun run;
        run.keys(afterAbout()).text(c.opcode).keys(KeyScript().enter());
        run.text(typed.substr(0, typed.size() - 1))
            .mark("field")
            .text(typed.substr(typed.size() - 1));
        if (c.rule.empty()) {
            run.text("3010").keys(KeyScript().enter()).mark("result").text("N");
            EXPECT_EQ(run.run().exitCode, 0);
            EXPECT_TRUE(textIs(run.at("result"), 47, 19, "1B2010"));
            EXPECT_TRUE(textIs(run.at("result"), 25, 18, "0010"));
            continue;
        }
        run.mark("window").keys(KeyScript().enter()).mark("again").text("0").mark("next");
        run.keys(KeyScript().esc());
        run.run();
        const auto& w = run.at("window");
        EXPECT_TRUE(flagWindow(w, c.rule));
        EXPECT_EQ(sirenSweepsBetween(run, "field", "window"), 3);
        EXPECT_EQ(flagCells(w), (typed + "     ").substr(0, 6));
        const std::string blanked = (typed.substr(0, typed.size() - 1) + "      ").substr(0, 6);
        EXPECT_EQ(flagCells(run.at("again")), blanked);
        EXPECT_TRUE(textIs(run.at("again"), 25, 18, "    ")); // x b p e: once e is accepted
        expectReading(run, "again", c.column);
        const std::string next = (typed.substr(0, typed.size() - 1) + "0     ").substr(0, 6);
        EXPECT_EQ(flagCells(run.at("next")), next);
        EXPECT_EQ(run.shot("next").cursorColumn, c.column == 56 ? 63 : c.column + 6);
    }
}

TEST(FlagStepping, AllFlagsSetRefusesPBeforeItIsWritten) {
    CalcRun run;
    withOpcode18(run).text("1111").text("1").mark("window").keys(KeyScript().enter());
    run.mark("p again").text("0").mark("e").keys(KeyScript().esc());
    run.run();
    const auto& w = run.at("window");
    // b = p = 1 as well: the window of all five comes first.
    EXPECT_TRUE(textIs(w, 10, 12, WrongFlags));
    EXPECT_TRUE(textIs(w, 10, 13, "     [n i x b p]->No se activan simultáneamente"_cp));
    EXPECT_TRUE(textIs(w, 10, 15, "            ó con [Tab] Corrija."_cp));
    EXPECT_EQ(flagCells(w), "1111  ");
    expectReading(run, "p again", 50);
    EXPECT_EQ(flagCells(run.at("p again")), "1111  ");
    EXPECT_EQ(flagCells(run.at("e")), "11110 ");
}

TEST(FlagStepping, ARefusedCorrectionOfPAsksAgainWithTheValueTyped) {
    CalcRun run;
    withOpcode18(run).text("11010").keys(KeyScript().tab()).mark("question p").text("S");
    run.text("1").mark("window").keys(KeyScript().enter()).mark("question again").text("N");
    run.mark("question b").text("S").text("0").mark("p").keys(KeyScript().enter()).mark("e");
    run.keys(KeyScript().esc());
    run.run();
    EXPECT_TRUE(asks(run.at("question p"), flagQuestion('p', '0')));
    EXPECT_TRUE(flagWindow(run.at("window"), BAndP));
    EXPECT_EQ(flagCells(run.at("window")), "11011 ");
    EXPECT_TRUE(asks(run.at("question again"), flagQuestion('p', '1')));
    EXPECT_EQ(flagCells(run.at("question again")), "1101  ");
    // N keeps the refused 1 and steps back to b.
    EXPECT_TRUE(asks(run.at("question b"), flagQuestion('b', '1')));
    EXPECT_EQ(flagCells(run.at("question b")), "11011 ");
    expectReading(run, "p", 50);
    // With b = 0 the kept p passes the checks.
    expectReading(run, "e", 56);
    EXPECT_EQ(flagCells(run.at("e")), "11001 ");
}

// Back to n after b was accepted with n = i = 1: with n = i = 0 now, the kept b taken over
// with Enter meets the rule of the SIC form again. The cells passed on the way forward keep
// their old values until they are accepted again.
TEST(FlagStepping, FieldsEnteredAgainAfterTabMeetTheRulesAgain) {
    CalcRun run;
    withOpcode18(run).text("11010").keys(KeyScript().tab());
    run.text("N").text("N").text("N").text("N").mark("question n").text("S").text("0").text("0");
    run.mark("x").keys(KeyScript().enter()).mark("b").keys(KeyScript().enter()).mark("window");
    run.keys(KeyScript().enter()).mark("b again").keys(KeyScript().enter()).mark("refused");
    run.keys(KeyScript().enter()).text("0").mark("p").keys(KeyScript().enter()).mark("e");
    run.keys(KeyScript().esc());
    run.run();
    EXPECT_TRUE(asks(run.at("question n"), flagQuestion('n', '1')));
    EXPECT_EQ(flagCells(run.at("question n")), "11010 ");
    expectReading(run, "x", 38);
    EXPECT_EQ(flagCells(run.at("x")), "00010 ");
    // Enter takes over the kept x = 0, then the kept b = 1, which is refused.
    expectReading(run, "b", 44);
    EXPECT_TRUE(flagWindow(run.at("window"), SicForm));
    EXPECT_EQ(flagCells(run.at("window")), "00010 ");
    expectReading(run, "b again", 44);
    EXPECT_EQ(flagCells(run.at("b again")), "000 0 ");
    // Enter still takes the kept 1 over, and it is refused once more; 0 passes.
    EXPECT_TRUE(flagWindow(run.at("refused"), SicForm));
    expectReading(run, "p", 50);
    EXPECT_EQ(flagCells(run.at("p")), "00000 ");
    // The kept p = 0 passes.
    expectReading(run, "e", 56);
    EXPECT_EQ(flagCells(run.at("e")), "00000 ");
}

// Tab in the empty address, N for e, S for p: the kept e = 1 taken over with Enter after the
// new p = 1 is refused at e (format 4 with p), and e is typed again.
TEST(FlagStepping, TabInTheEmptyAddressStepsBackIntoE) {
    CalcRun run;
    withOpcode18(run).text("110001").mark("address").text("30").keys(KeyScript().tab());
    run.mark("question e").text("N").mark("question p").text("S").text("1").mark("e");
    run.keys(KeyScript().enter()).mark("window").keys(KeyScript().enter()).mark("e again");
    run.text("0").mark("address again").text("3010").keys(KeyScript().enter());
    run.mark("result").text("N");
    const auto r = run.run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(run.shot("address").cursorColumn, 63);
    const auto& q = run.at("question e");
    EXPECT_TRUE(asks(q, flagQuestion('e', '1')));
    EXPECT_EQ(flagCells(q), "11000 ");
    EXPECT_TRUE(textIs(q, 63, 4, "    "));
    EXPECT_TRUE(asks(run.at("question p"), flagQuestion('p', '0')));
    EXPECT_EQ(flagCells(run.at("question p")), "110001");
    expectReading(run, "e", 56);
    EXPECT_TRUE(flagWindow(run.at("window"), Format4));
    EXPECT_EQ(flagCells(run.at("window")), "110011");
    expectReading(run, "e again", 56);
    EXPECT_EQ(flagCells(run.at("e again")), "11001 ");
    EXPECT_TRUE(textIs(run.at("address again"), 25, 18, "0010"));
    EXPECT_EQ(run.shot("address again").cursorColumn, 63);
    EXPECT_TRUE(textIs(run.at("result"), 47, 19, "1B2010"));
}
