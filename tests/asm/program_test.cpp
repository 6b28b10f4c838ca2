// The assembler as a whole: start-up, main screen, the pass with its results and question,
// the capture window's keys, the animation and its sounds, and the end of the run.
#include "asm_run.hpp"
#include "support/run_end.hpp"

#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using asmtest::asksToContinue;
using asmtest::AsmRun;
using asmtest::utf8At;
using platform::KeyScript;
using platform::operator""_cp;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::textAt;
using testsupport::textIs;

namespace {

const std::string Closing = "Quelmar, Ensamblador de Lineas SIC/XE - Proyecto Herramientas SIC/XE";

// The run ended through the fatal stop: the closing line and the elapsed time on the console
// in its start-up state, every screen image given back, every key read.
void expectOrderlyEnd(AsmRun& run, const platform::RunResult& result) {
    EXPECT_TRUE(testsupport::endedThroughFatalStop(run.m, result, Closing));
}

bool capturing(const platform::ScreenMemory& s) {
    return utf8At(s, 33, 9, " Módulo de Captura ") == " Módulo de Captura ";
}

bool animating(const platform::ScreenMemory& s) {
    // The label's last blank is where the percentage starts.
    return textAt(s, 12, 14, 25) == " Automata en Operación:  "_cp.str();
}

// The stretches of virtual time while the animation of one word is on the screen, and the
// tones that started inside them. An animation starts without a percentage; the next word's
// animation follows its predecessor's without a wait in between.
struct AnimationSpans {
    struct Span {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    std::vector<Span> spans;
    bool open = false;
    bool hadPercent = false;

    void watch(platform::HeadlessMachine& m) {
        const bool label = animating(m.screen());
        const bool percent = textAt(m.screen(), 37, 14, 12) == "Un Momento: ";
        if (label && (!open || (!percent && hadPercent))) {
            spans.push_back({m.now(), m.now()});
        }
        if (label) {
            spans.back().end = m.now();
        }
        open = label;
        hadPercent = percent;
    }

    // Tones (start, hertz, length) that began inside span k.
    struct Tone {
        std::int64_t start;
        int hertz;
        std::int64_t length;
    };
    std::vector<Tone> tonesIn(const std::vector<platform::ToneEvent>& log, std::size_t k) const {
        std::vector<Tone> out;
        for (std::size_t e = 0; e < log.size(); ++e) {
            if (log[e].hertz > 0 && log[e].micros >= spans[k].start &&
                log[e].micros <= spans[k].end) {
                const std::int64_t end = e + 1 < log.size() ? log[e + 1].micros : log[e].micros;
                out.push_back({log[e].micros, log[e].hertz, end - log[e].micros});
            }
        }
        return out;
    }
};

} // namespace

TEST(Program, ResultFieldsAndTheQuestionBetweenPasses) {
    AsmRun run;
    run.line("LDA @100")
        .mark("format34")
        .keys(KeyScript().key('s'))
        .mark("clean")
        .line("ADDR A,S")
        .mark("format2")
        .keys(KeyScript().key('n'));
    const auto result = run.run();
    expectOrderlyEnd(run, result);

    const auto& r = run.shot("format34");
    ASSERT_TRUE(asksToContinue(r));
    EXPECT_TRUE(textIs(r, 36, 16, "Resultados"));
    EXPECT_TRUE(textIs(r, 44, 18, "Codigo Objeto"));
    EXPECT_TRUE(textIs(r, 45, 19, "["));
    EXPECT_TRUE(textIs(r, 55, 19, "]"));
    EXPECT_TRUE(textIs(r, 62, 11, " E N T E R "));
    EXPECT_TRUE(colourIs(r, 62, 11, 11, 15, 1));
    for (int column : {4, 14, 24}) {
        EXPECT_TRUE(textIs(r, column, 18, "["));
        EXPECT_TRUE(textIs(r, column + 5, 18, "]"));
        EXPECT_TRUE(colourIs(r, column, 18, 6, 15, 5));
    }
    EXPECT_TRUE(colourIs(r, 14, 22, 36, 14, 1));
    const std::string flags = "100000";
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(textIs(r, 26 + 6 * k, 4, flags.substr(static_cast<std::size_t>(k), 1)));
        EXPECT_TRUE(colourIs(r, 26 + 6 * k, 4, 1, 15, 5));
    }
    EXPECT_TRUE(textIs(r, 12, 4, "00"));
    EXPECT_TRUE(textIs(r, 63, 4, "100 "));
    EXPECT_TRUE(textIs(r, 5, 18, "0000"));
    EXPECT_TRUE(textIs(r, 15, 18, "0010")) << "the second pattern carries n and i";
    EXPECT_TRUE(textIs(r, 25, 18, "0000"));
    EXPECT_TRUE(textIs(r, 47, 19, "020100  "));
    EXPECT_TRUE(colourIs(r, 47, 19, 6, 15, 5));

    // S takes the results away and opens the capture window on the clean main screen.
    const auto& c = run.shot("clean");
    EXPECT_TRUE(capturing(c));
    EXPECT_FALSE(asksToContinue(c));
    EXPECT_TRUE(textIs(c, 12, 4, "  "));
    EXPECT_TRUE(textIs(c, 26, 4, " "));
    EXPECT_TRUE(textIs(c, 63, 4, "    "));

    // Format 2 leaves the flag fields and the x b p e box blank.
    const auto& f = run.shot("format2");
    ASSERT_TRUE(asksToContinue(f));
    EXPECT_TRUE(textIs(f, 12, 4, "90"));
    EXPECT_TRUE(textIs(f, 63, 4, "04  "));
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(textIs(f, 26 + 6 * k, 4, " "));
    }
    EXPECT_TRUE(textIs(f, 5, 18, "1001"));
    EXPECT_TRUE(textIs(f, 15, 18, "0000"));
    EXPECT_TRUE(textIs(f, 25, 18, "    "));
    EXPECT_TRUE(textIs(f, 47, 19, "9004    "));
}

TEST(Program, AnErrorWindowGoesAndTheNextPassStartsClean) {
    AsmRun run;
    run.mark("before").line("LDA #1000").mark("window").keys(KeyScript().key('x').enter());
    run.mark("after").keys(KeyScript().esc());
    const auto result = run.run();
    expectOrderlyEnd(run, result);

    const auto& w = run.shot("window");
    EXPECT_TRUE(textIs(w, 30, 12, "DIRECCION NO VALIDA"));
    EXPECT_TRUE(textIs(w, 33, 10, "Mensaje de Error"));
    EXPECT_TRUE(colourIs(w, 11, 11, 59, 15, 1));
    EXPECT_EQ(attrAt(w, 40, 19), 8) << "the window has its shadow";
    EXPECT_TRUE(textIs(w, 5, 18, "0000")) << "the bits written before the rejection show";
    EXPECT_TRUE(textIs(w, 32, 4, "1"));
    // 'x' does not close the window; Enter does, and the next capture window opens on the
    // screen the line started from.
    EXPECT_TRUE(testsupport::sameScreen(run.shot("before"), run.shot("after")));
}

TEST(Program, EscFlashesTheButtonBeepsAndEndsTheRun) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "Esc after typing" : "Esc on the empty editor");
        AsmRun run;
        run.keys(KeyScript().text(typed ? "LDA" : "").esc());
        std::vector<int> looks; // the button's attribute at the waits after Esc
        run.onWait([&](platform::HeadlessMachine& m) {
            if (m.keysLeft() == 0) {
                const int a = attrAt(m.screen(), 4, 22);
                if (looks.empty() || looks.back() != a) {
                    looks.push_back(a);
                }
            }
        });
        const auto result = run.run();
        expectOrderlyEnd(run, result);
        EXPECT_EQ(looks, (std::vector<int>{0x70, 0x07, 0x70, 0x4F}));
        // The beep sounds although the sounds were turned down at the start.
        const auto& tones = run.m.tones();
        ASSERT_GE(tones.size(), 2U);
        const auto& on = tones[tones.size() - 2];
        EXPECT_EQ(on.hertz, 1000);
        EXPECT_EQ(tones.back().hertz, 0);
        EXPECT_EQ(tones.back().micros - on.micros, 500'000);
    }
}

TEST(Program, F1AndSemicolonOpenTheInstructionSetAndReturnToAnEmptyEditor) {
    AsmRun run;
    run.keys(KeyScript().f1())
        .mark("helpF1")
        .keys(KeyScript().esc())
        .mark("backF1")
        .keys(KeyScript().text("LDA;"))
        .mark("helpSemicolon")
        .keys(KeyScript().esc())
        .mark("backSemicolon")
        .line("FIX")
        .mark("result")
        .keys(KeyScript().key('n'));
    const auto result = run.run();
    expectOrderlyEnd(run, result);
    for (const char* help : {"helpF1", "helpSemicolon"}) {
        SCOPED_TRACE(help);
        EXPECT_TRUE(textIs(run.shot(help), 4, 3, "Pagina 1"));
        EXPECT_TRUE(textIs(run.shot(help), 4, 9, "Conjunto de Instrucciones:"));
    }
    for (const char* back : {"backF1", "backSemicolon"}) {
        SCOPED_TRACE(back);
        const auto& s = run.shot(back);
        EXPECT_TRUE(capturing(s));
        EXPECT_TRUE(textIs(s, 41, 13, std::string(15, ' '))) << testsupport::dumpScreen(s);
        EXPECT_TRUE(colourIs(s, 41, 13, 15, 15, 1));
    }
    EXPECT_TRUE(textIs(run.shot("result"), 47, 19, "C4"));
}

TEST(Program, TheAnimationCountsDownOverEachWord) {
    AsmRun run;
    // Pauses of half their bound: every step is seen, and the clock ticks meanwhile.
    run.m.setRandomSource([](int bound) { return bound / 2; });
    run.line("J 3").keys(KeyScript().key('n'));
    std::vector<std::string> steps;
    bool fieldShown = true;
    bool clockSeen = false;
    run.onWait([&](platform::HeadlessMachine& m) {
        const auto& s = m.screen();
        if (!animating(s)) {
            return;
        }
        EXPECT_TRUE(colourIs(s, 12, 14, 25, 15, 1));
        const std::string step = textAt(s, 37, 14, 17);
        if (step.starts_with("Un Momento: ") && (steps.empty() || steps.back() != step)) {
            steps.push_back(step);
            // The word stands at the editor's place in white on black while its blanks go.
            const char word = steps.size() <= 15 ? 'J' : '3';
            fieldShown = fieldShown && textAt(s, 41, 13, 1) == std::string(1, word) &&
                         attrAt(s, 41, 13) == 0x0F;
        }
        clockSeen = clockSeen || (textAt(s, 71, 25, 3) == "10:" && attrAt(s, 71, 25) == 0x70);
    });
    const auto result = run.run();
    expectOrderlyEnd(run, result);
    std::vector<std::string> word;
    for (const char* p : {"100", "93", "86", "80", "73", "66", "60", "53", "46", "40", "33", "26",
                          "20", "13", "0"}) {
        std::string text = std::string("Un Momento: ") + p + "%   ";
        word.push_back(text.substr(0, 17));
    }
    std::vector<std::string> both = word;
    both.insert(both.end(), word.begin(), word.end());
    EXPECT_EQ(steps, both);
    EXPECT_TRUE(fieldShown);
    EXPECT_TRUE(clockSeen) << "the clock ticks in the corner meanwhile";
}

TEST(Program, WithSoundsOffTheAnimationIsSilentButAlarmsSound) {
    AsmRun run(false);
    run.line("LDA 100").keys(KeyScript().key('s')).line("FOO").keys(KeyScript().enter().esc());
    AnimationSpans watch;
    run.onWait([&](platform::HeadlessMachine& m) { watch.watch(m); });
    const auto result = run.run();
    expectOrderlyEnd(run, result);
    ASSERT_EQ(watch.spans.size(), 3U) << "LDA, 100, FOO";
    for (std::size_t k = 0; k < watch.spans.size(); ++k) {
        EXPECT_TRUE(watch.tonesIn(run.m.tones(), k).empty()) << "span " << k;
        EXPECT_GT(watch.spans[k].end - watch.spans[k].start, 500'000)
            << "silent pauses take the tones' place";
    }
    int sweepTops = 0;
    bool escBeep = false;
    const auto& log = run.m.tones();
    for (std::size_t e = 0; e + 1 < log.size(); ++e) {
        sweepTops += log[e].hertz == 3520 ? 1 : 0;
        escBeep = escBeep || (log[e].hertz == 1000 && log[e + 1].hertz == 0 &&
                              log[e + 1].micros - log[e].micros == 500'000);
    }
    EXPECT_EQ(sweepTops, 3) << "the error window's siren, three sweeps";
    EXPECT_TRUE(escBeep);
}

TEST(Program, WithSoundsOnTheAnimationPlaysShortLowTones) {
    AsmRun run(true);
    run.line("LDA 100").keys(KeyScript().key('n'));
    AnimationSpans watch;
    run.onWait([&](platform::HeadlessMachine& m) { watch.watch(m); });
    const auto result = run.run();
    expectOrderlyEnd(run, result);
    ASSERT_EQ(watch.spans.size(), 2U);
    const std::int64_t limits[] = {250'000, 450'000}; // mnemonic, operand
    for (std::size_t k = 0; k < 2; ++k) {
        const auto tones = watch.tonesIn(run.m.tones(), k);
        EXPECT_GE(tones.size(), 1U);
        EXPECT_LE(tones.size(), 12U) << "one tone per blank consumed";
        for (const auto& t : tones) {
            EXPECT_LT(t.hertz, 1000);
            EXPECT_LT(t.length, limits[k]);
        }
    }
}

TEST(Program, EachRunStartsFromAFreshState) {
    {
        AsmRun loud(true);
        loud.line("LDA #5").keys(KeyScript().key('n'));
        expectOrderlyEnd(loud, loud.run());
    }
    // Sounds off now: only the About box's confirmation beep is heard.
    AsmRun quiet(false);
    quiet.line("LDA 100").keys(KeyScript().key('n'));
    expectOrderlyEnd(quiet, quiet.run());
    const auto& log = quiet.m.tones();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0].hertz, 450);
    EXPECT_EQ(log[1].hertz, 0);
}

// The jump rule looks only at flags that the line itself produced.
TEST(Program, TheJumpRuleIgnoresFlagsLeftByEarlierLines) {
    AsmRun run;
    run.line("LDA #5")
        .mark("immediate")
        .keys(KeyScript().key('s'))
        .line("JEQ")
        .mark("noOperand")
        .keys(KeyScript().enter())
        .line("JEQ BUF")
        .mark("rejectedOperand")
        .keys(KeyScript().enter())
        .line("JGT 10")
        .mark("direct")
        .keys(KeyScript().key('s'))
        .line("JLT #10")
        .mark("ownImmediate")
        .keys(KeyScript().enter().esc());
    const auto result = run.run();
    expectOrderlyEnd(run, result);
    EXPECT_TRUE(textIs(run.shot("immediate"), 47, 19, "010005"));
    EXPECT_TRUE(textIs(run.shot("noOperand"), 25, 13, "Para el Formato 3 ó 4 se requiere"_cp));
    EXPECT_TRUE(textIs(run.shot("rejectedOperand"), 25, 12, "Formato Hexadecimal Invalido"));
    EXPECT_TRUE(textIs(run.shot("direct"), 47, 19, "340010"));
    EXPECT_TRUE(textIs(run.shot("ownImmediate"), 25, 13, "No es Válido usar direccionamiento"_cp));
}
