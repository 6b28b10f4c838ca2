#include "runtime/rule_windows.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include "model/convert.hpp"
#include "model/rules.hpp"
#include "platform/cp437.hpp"
#include "support/machine_fixture.hpp"

#include <string>
#include <vector>

using model::Program;
using model::RuleDiagnostic;
using platform::KeyScript;
using platform::operator""_cp;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::MachineTest;
using testsupport::sameScreen;
using testsupport::textAt;
using testsupport::textIs;

namespace {

// One tone per hertz from 440 to 3520: 3520 - 440 + 1 = 3081.
constexpr int SweepSteps = 3081;
// Its 31 characters are the width used where the closing line is checked for colour or for being
// blank; the help variant below has 33.
constexpr std::string_view PressEnter = "PULSE  <ENTER>  PARA  CONTINUAR";
constexpr std::string_view HelpClosing = "[F1] = Ayuda  [Enter] = Continuar";

class RuleWindows : public MachineTest {
  protected:
    // The toolkit keeps its state outside the fixture, so it is reset to stop one test's colours
    // or sound switch from reaching the next.
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
        toolkit::resetSoundState();
        // A cell is two bytes, the character and then its attribute, hence the step of 2. The dots
        // make a cell that was not restored stand out from a blank.
        for (int i = 0; i < platform::ScreenBytes; i += 2) {
            m.screen()[static_cast<std::size_t>(i)] = '.';
            m.screen()[static_cast<std::size_t>(i + 1)] = 0x07;
        }
        // Every different screen seen at a wait, in order.
        m.setWaitObserver([this] {
            // Waits come in long runs on an unchanged picture, as during the siren. Comparing with
            // the last entry alone keeps one copy per run, yet a picture that returns later is
            // recorded again.
            if (looks.empty() || looks.back() != m.screen()) {
                looks.push_back(m.screen());
            }
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the base class takes the
        // machine down.
        m.setWaitObserver(nullptr);
        MachineTest::TearDown();
    }

    // Frame corners of a double-line window in 15 on 1, its title and its shadow.
    static ::testing::AssertionResult errorFrame(const platform::ScreenMemory& s, int left, int top,
                                                 int right, int bottom) {
        const auto at = [&](int c, int r) { return textAt(s, c, r, 1); };
        // The codes are the double-line pieces of code page 437: C9 and BB for the top corners, C8
        // and BC for the bottom ones, CD and BA for the horizontal and vertical edges. Attribute
        // 1F is background 1 with foreground 15.
        if (at(left, top) != "\xC9" || at(right, top) != "\xBB" || at(left, bottom) != "\xC8" ||
            at(right, bottom) != "\xBC" || at(left + 1, top) != "\xCD" ||
            at(left, top + 1) != "\xBA" || attrAt(s, left, top) != 0x1F) {
            return ::testing::AssertionFailure() << "frame\n" << testsupport::dumpScreen(s);
        }
        // Centres the 16 letters of the title, rounding down. For columns 15 to 70 this gives (55
        // - 16) / 2 = 19, so the title starts at 15 + 19 + 1 = 35.
        const int titleColumn = left + (right - left - 16) / 2 + 1;
        if (textAt(s, titleColumn, top, 16) != "Mensaje de Error") {
            return ::testing::AssertionFailure() << "title\n" << testsupport::dumpScreen(s);
        }
        // One cell below the bottom edge and one to the left of the frame, the two sides on which
        // the shadow lies.
        if (attrAt(s, left + 2, bottom + 1) != toolkit::ShadowAttribute ||
            attrAt(s, left - 1, bottom) != toolkit::ShadowAttribute) {
            return ::testing::AssertionFailure() << "shadow\n" << testsupport::dumpScreen(s);
        }
        return ::testing::AssertionSuccess();
    }

    // The tone log holds exactly `sweeps` full sweeps, each followed by 25 ms of silence.
    ::testing::AssertionResult sirenPlayed(std::size_t first, int sweeps) {
        const auto& t = m.tones();
        std::size_t at = first;
        for (int s = 0; s < sweeps; ++s) {
            // The fallback of 0 only avoids reading past the log; the first step of the loop then
            // reports the missing tone.
            const std::int64_t start = at < t.size() ? t[at].micros : 0;
            for (int k = 0; k < SweepSteps; ++k, ++at) {
                // Each step is timed from the start of its sweep rather than from the step before,
                // so small timing errors cannot add up unnoticed.
                if (at >= t.size() || t[at].hertz != 440 + k ||
                    t[at].micros != start + k * toolkit::SirenStepMicros) {
                    return ::testing::AssertionFailure() << "sweep " << s << " step " << k;
                }
            }
            if (at >= t.size() || t[at].hertz != 0) {
                return ::testing::AssertionFailure() << "no silence after sweep " << s;
            }
            const std::int64_t next = at + 1 < t.size() ? t[at + 1].micros : m.now();
            // The rest is measured between sweeps only. After the last one the next tone, if there
            // is one, belongs to something else.
            if (s + 1 < sweeps && next - t[at].micros != 25'000) {
                return ::testing::AssertionFailure() << "rest after sweep " << s;
            }
            // Steps over the silence, so a full sweep takes 3081 + 1 = 3082 entries of the log.
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    // Filled by the wait observer. Tests that show several windows either clear it first or read
    // its last entry.
    std::vector<platform::ScreenMemory> looks;
};

TEST_F(RuleWindows, EnterClosingWindow) {
    const platform::ScreenMemory before = m.screen();
    m.setScript(KeyScript().text("x ").esc().enter());
    model::Flags pc{'1', '1', '0', '0', '1', '0'};
    const auto r = model::evaluateAddress("18", pc, "27FF");
    EXPECT_EQ(r.diagnostic, RuleDiagnostic::BelowPc);
    EXPECT_FALSE(runtime::showRuleResult(r, Program::Calculator));

    // Looks: the window with its lines during the siren, then the closing line with it.
    ASSERT_EQ(looks.size(), 2U);
    const auto& siren = looks[0];
    EXPECT_TRUE(errorFrame(siren, 15, 10, 70, 16));
    EXPECT_TRUE(textIs(siren, 25, 12, "La Dirección es menor al registro (PC)"_cp));
    EXPECT_TRUE(textIs(siren, 25, 13, "El valor del registro (PC) es: 003000H"));
    EXPECT_TRUE(colourIs(siren, 25, 13, 38, 15, 1));
    EXPECT_TRUE(textIs(siren, 25, 15, "                               "));
    const auto& open = looks[1];
    EXPECT_TRUE(textIs(open, 25, 15, PressEnter));
    EXPECT_TRUE(colourIs(open, 25, 15, 31, 15, 1));
    EXPECT_TRUE(textIs(open, 24, 12, " La"));
    // The suggestion names the addresses a signed displacement from (PC) reaches.
    EXPECT_TRUE(textIs(open, 16, 14, "  Sugerencia: use la dirección de 2800H hasta 37FFH  "_cp));

    // Esc and the other keys do not close it; Enter does.
    EXPECT_EQ(m.keysLeft(), 0U);
    EXPECT_EQ(m.tones().size(), static_cast<std::size_t>(3 * (SweepSteps + 1)));
    EXPECT_TRUE(sirenPlayed(0, 3));
    EXPECT_TRUE(sameScreen(before, m.screen()));
}

TEST_F(RuleWindows, HelpClosingWithTheNoteOnRegisterB) {
    // The screen expected at the end, not the one at the start: the rejected result leaves three
    // digits behind. Attribute 5F is foreground 15 on background 5.
    platform::ScreenMemory expected = m.screen();
    // The head digits are on screen before the rejection and stay there.
    for (int k = 0; k < 3; ++k) {
        const auto at = static_cast<std::size_t>(platform::cellOffset(47 + k, 19));
        expected[at] = static_cast<std::uint8_t>("1B4"[k]);
        expected[at + 1] = 0x5F;
    }
    // The note is opened twice, by F1 and by the semicolon, whose character code 59 equals the
    // scan code of F1. Each time Enter closes the note alone, and the window goes on waiting.
    m.setScript(KeyScript()
                    .text("a")
                    .f1()
                    .esc() // the note stays
                    .text("q")
                    .enter() // the note closes
                    .text(";")
                    .enter()
                    .esc()); // Esc closes the window
    model::Flags base{'1', '1', '0', '1', '0', '0'};
    // Register B holds 6000H, so 7000 needs a displacement of 1000H, four digits where format 3
    // has room for three. The head is known by then: 18 plus the n and i bits gives 1B, and x, b,
    // p, e as 0100 give 4.
    const auto r = model::evaluateAddress("18", base, "7000");
    EXPECT_EQ(r.diagnostic, RuleDiagnostic::BaseDisplacementTooLong);
    EXPECT_FALSE(runtime::showRuleResult(r, Program::Calculator));
    EXPECT_EQ(m.keysLeft(), 0U);

    // The window as it waits for its keys.
    const platform::ScreenMemory* window = nullptr;
    const platform::ScreenMemory* note = nullptr;
    const platform::ScreenMemory* pressed = nullptr;
    for (const auto& look : looks) {
        if (window == nullptr && textAt(look, 25, 15, 33) == HelpClosing) {
            window = &look;
        }
        if (note == nullptr && textAt(look, 30, 22, 11) == " E N T E R ") {
            note = &look;
        }
        // F1 is 1F with its two colours swapped, the look of the button while it is pressed.
        if (pressed == nullptr && attrAt(look, 30, 22) == 0xF1) {
            pressed = &look;
        }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(errorFrame(*window, 8, 10, 71, 16));
    EXPECT_TRUE(textIs(*window, 16, 12, "Codigo Objeto No Computable con esa Direccion"));
    EXPECT_TRUE(textIs(*window, 10, 13, "Long. de Direccion = 4 y no forma parte del Formato 3"));
    EXPECT_TRUE(textIs(*window, 10, 14, "Sugerencia: Intente con otra dirección <= 6999H"_cp));
    EXPECT_TRUE(colourIs(*window, 25, 15, 33, 15, 1));
    EXPECT_TRUE(textIs(*window, 47, 19, "1B4")); // under the window's shadow-free area

    ASSERT_NE(note, nullptr);
    const auto& n = *note;
    EXPECT_TRUE(textIs(n, 8, 5, "\xC9\xCD"));
    EXPECT_TRUE(textIs(n, 77, 24, "\xBC"));
    EXPECT_TRUE(textIs(n, 41, 5, "Ayuda"));
    EXPECT_TRUE(colourIs(n, 8, 5, 1, 15, 7));
    EXPECT_TRUE(textIs(n, 10, 7, "El registro (B)=6000H, usando una direccion mayor a 6000H"));
    EXPECT_TRUE(colourIs(n, 10, 7, 57, 0, 7));
    EXPECT_TRUE(
        textIs(n, 10, 12, "(n,i,x,b,p,e), esto generaría un Codigo Objeto con Longitud de 7"_cp));
    EXPECT_TRUE(textIs(n, 10, 19, "válidos. Intente pues dar algun valor."_cp));
    EXPECT_TRUE(textIs(n, 29, 21, "\xC9"));
    EXPECT_TRUE(textIs(n, 41, 23, "\xBC"));
    EXPECT_TRUE(colourIs(n, 30, 22, 11, 15, 1));
    EXPECT_EQ(attrAt(n, 28, 23), toolkit::ShadowAttribute);
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE(colourIs(*pressed, 30, 22, 11, 1, 15));

    // Siren first, then one 450 Hz beep of 50 ms per opening of the note.
    const auto& t = m.tones();
    // Four entries beyond the siren: two openings of the note, each with a beep and its end.
    ASSERT_EQ(t.size(), static_cast<std::size_t>(3 * (SweepSteps + 1) + 4));
    EXPECT_TRUE(sirenPlayed(0, 3));
    // Starts behind the three sweeps and moves by two, so k is the start of a beep and k + 1 its
    // end.
    for (std::size_t k = 3 * (SweepSteps + 1); k < t.size(); k += 2) {
        EXPECT_EQ(t[k].hertz, 450);
        EXPECT_EQ(t[k + 1].hertz, 0);
        EXPECT_EQ(t[k + 1].micros - t[k].micros, 50'000);
    }
    EXPECT_TRUE(sameScreen(expected, m.screen()));
    EXPECT_EQ(m.textAttribute(), 0x5F); // the note leaves 15 on 5 behind
}

TEST_F(RuleWindows, NoteOnRegisterBWaitsForEnterOnly) {
    const platform::ScreenMemory before = m.screen();
    m.setScript(KeyScript().esc().text("x").f1().enter());
    const std::int64_t start = m.now();
    runtime::baseRegisterNote();
    EXPECT_EQ(m.keysLeft(), 0U);
    EXPECT_TRUE(sameScreen(before, m.screen()));
    // The sum is 600 ms of machine time in microseconds. Esc, x and F1 come before Enter in the
    // script and must not lengthen it.
    EXPECT_EQ(m.now() - start, (50 + 150 + 150 + 250) * 1000);
    // Not gated by SoundOn.
    toolkit::SoundOn = false;
    m.setScript(KeyScript().enter());
    m.clearTones();
    runtime::baseRegisterNote();
    ASSERT_EQ(m.tones().size(), 2U);
    EXPECT_EQ(m.tones()[0].hertz, 450);
}

TEST_F(RuleWindows, FourthLineOfAllFlagsSetInTheCalculatorOnly) {
    const platform::ScreenMemory before = m.screen();
    for (const Program program : {Program::Calculator, Program::Assembler}) {
        // Without this, the second round could pass on a picture left by the first.
        looks.clear();
        m.setScript(KeyScript().enter());
        const auto r = model::checkFlagSet('1', '1', '1', '1', '1', true);
        EXPECT_EQ(r.diagnostic, RuleDiagnostic::AllFlagsSet);
        EXPECT_FALSE(runtime::showRuleResult(r, program));
        ASSERT_FALSE(looks.empty());
        const auto& w = looks.back();
        EXPECT_TRUE(errorFrame(w, 8, 10, 70, 18));
        EXPECT_TRUE(textIs(w, 10, 12, "         Combinación de Banderas errónea"_cp));
        EXPECT_TRUE(textIs(w, 10, 13, "     [n i x b p]->No se activan simultáneamente"_cp));
        EXPECT_TRUE(textIs(w, 10, 14, "Sugerencia: cambie el valor de \"p\" a cero"_cp));
        // The line offering Tab belongs to the calculator. The assembler keeps the same frame and
        // leaves the row blank, which the 33 spaces check.
        EXPECT_TRUE(textIs(w, 10, 15,
                           program == Program::Calculator
                               ? std::string_view("            ó con [Tab] Corrija."_cp)
                               : std::string_view("                                 ")));
        EXPECT_TRUE(textIs(w, 25, 17, PressEnter));
        EXPECT_TRUE(sameScreen(before, m.screen()));
    }
}

// Every window of the table as its entry describes it, in each program it belongs to: the
// frame, every line in 15 on 1, the closing line, only its closing keys close it, and the
// screen comes back as it was.
TEST_F(RuleWindows, EveryWindowOfTheTable) {
    const platform::ScreenMemory before = m.screen();
    for (const auto& entry : runtime::ruleWindows()) {
        for (const Program program : {Program::Calculator, Program::Assembler}) {
            // An entry without a program serves both; one with a program is skipped for the other.
            if (entry.program && *entry.program != program) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << static_cast<int>(entry.diagnostic) << " in "
                                            << static_cast<int>(program));
            const toolkit::ErrorWindow& w = entry.window;
            const bool escCloses = w.closedBy == toolkit::ClosedBy::EnterOrEsc;
            looks.clear();
            // Both scripts begin with a key that must not close the window: x where Esc does close
            // it, and Esc where Enter alone does.
            m.setScript(escCloses ? KeyScript().text("x").esc() : KeyScript().esc().enter());
            runtime::showRuleDiagnostic(entry.diagnostic, program);
            EXPECT_EQ(m.keysLeft(), 0U);
            ASSERT_FALSE(looks.empty());
            // The last picture is the one with the closing line; the earlier one shows the siren
            // still playing.
            const auto& shown = looks.back();
            EXPECT_TRUE(
                errorFrame(shown, w.frame.left, w.frame.top, w.frame.right, w.frame.bottom));
            int lines = 0;
            for (const auto& line : w.lines) {
                // An empty text draws nothing, so there is nothing to compare. The count below
                // makes sure that the entry has at least one real line.
                if (line.text.empty()) {
                    continue;
                }
                ++lines;
                EXPECT_TRUE(textIs(shown, line.column, line.row, line.text));
                EXPECT_TRUE(colourIs(shown, line.column, line.row,
                                     static_cast<int>(line.text.size()), 15, 1));
            }
            EXPECT_GE(lines, 1);
            EXPECT_EQ(w.closing.column, 25);
            EXPECT_TRUE(textIs(shown, 25, w.closing.row, escCloses ? HelpClosing : PressEnter));
            // Help and closing by Esc go together: a window has a note to open exactly when Esc
            // closes it as well.
            EXPECT_EQ(w.help != nullptr, escCloses);
            EXPECT_TRUE(sameScreen(before, m.screen()));
        }
    }
}

// Every diagnostic has its window in both programs; None has none.
TEST_F(RuleWindows, EveryDiagnosticHasAWindow) {
    for (const Program program : {Program::Calculator, Program::Assembler}) {
        EXPECT_EQ(runtime::ruleWindow(RuleDiagnostic::None, program), nullptr);
        // Walks the enumeration by number, which needs its values to follow each other without
        // gaps. A diagnostic added behind the last one has to become the new upper bound, or it
        // goes unchecked.
        for (int d = static_cast<int>(RuleDiagnostic::IndexWithImmediate);
             d <= static_cast<int>(RuleDiagnostic::DirectFieldTooLong); ++d) {
            EXPECT_NE(runtime::ruleWindow(static_cast<RuleDiagnostic>(d), program), nullptr) << d;
        }
    }
}

TEST_F(RuleWindows, AssemblerPrefixChoosesTheHeading) {
    // One Enter for each of the two windows, used up in turn.
    m.setScript(KeyScript().enter().enter());
    // Both calls pass the same three flags, so the sign before the operand alone decides between
    // immediate and indirect.
    const auto immediate = model::checkIndexing('0', '0', '1', "#10");
    EXPECT_EQ(immediate.diagnostic, RuleDiagnostic::IndexWithImmediate);
    EXPECT_FALSE(runtime::showRuleResult(immediate, Program::Assembler));
    EXPECT_TRUE(textIs(looks.back(), 22, 12, "Con direccionamiento Inmediato:"));
    const auto indirect = model::checkIndexing('0', '0', '1', "@10");
    EXPECT_EQ(indirect.diagnostic, RuleDiagnostic::IndexWithIndirect);
    EXPECT_FALSE(runtime::showRuleResult(indirect, Program::Assembler));
    EXPECT_TRUE(textIs(looks.back(), 22, 12, "Con direccionamiento Indirecto:"));
    EXPECT_TRUE(textIs(looks.back(), 22, 13, "No se puede usar Indizacion(X=1)"));
}

TEST_F(RuleWindows, ConversionWindowAndResultWrites) {
    const platform::ScreenMemory before = m.screen();
    m.setScript(KeyScript().esc().enter());
    // The conversion just returns an empty value; the window is a separate call that takes no
    // argument.
    EXPECT_FALSE(model::hexToDec("0fff").has_value());
    runtime::showInvalidHexFormat();
    EXPECT_EQ(m.keysLeft(), 0U);
    ASSERT_FALSE(looks.empty());
    EXPECT_TRUE(errorFrame(looks.back(), 10, 10, 70, 16));
    EXPECT_TRUE(textIs(looks.back(), 25, 12, "Formato Hexadecimal Invalido"));
    EXPECT_TRUE(textIs(looks.back(), 25, 15, PressEnter));
    EXPECT_TRUE(colourIs(looks.back(), 25, 15, 31, 15, 1));
    EXPECT_TRUE(sirenPlayed(0, 3));
    EXPECT_TRUE(sameScreen(before, m.screen()));
    EXPECT_EQ(m.textAttribute(), 0x0F); // 15 on 0 after the window

    model::Flags pc{'1', '1', '0', '0', '1', '0'};
    // The accepted case opens no window and needs no keys. The address 3010 less the 3000H in PC
    // gives 010, and behind 1B and the flag digit 2 (x, b, p, e as 0010) that makes 1B2010.
    EXPECT_TRUE(
        runtime::showRuleResult(model::evaluateAddress("18", pc, "3010"), Program::Calculator));
    EXPECT_TRUE(textIs(screen(), 47, 19, "1B2010"));
    EXPECT_TRUE(colourIs(screen(), 47, 19, 6, 15, 5));
    // The dot of the background right after the six digits shows that the result is written
    // without padding.
    EXPECT_TRUE(textIs(screen(), 53, 19, "."));
}

} // namespace
