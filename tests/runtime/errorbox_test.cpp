/*
 * Runs the runtime's error box on a simulated text-mode machine and compares what it draws, plays
 * and leaves behind with literal expectations. Most tests go through show, which patterns the
 * screen, scripts the input and lets the box open, wait and close. The picture is gone by then, so
 * a subclass copies the screen and the length of the tone log as the wait begins. Tests read that
 * copy, while expectGone compares the live machine with the state before the box and therefore has
 * to run before the next show replaces that state. The last test checks the table of texts without
 * a machine.
 */
#include "runtime/errorbox.hpp"
#include "runtime/startup.hpp"

#include "platform/cp437.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"

#include "runtime_fixture.hpp"

#include <map>
#include <set>
#include <utility>
#include <vector>

using platform::KeyScript;
using platform::operator""_cp;
using runtimetest::RuntimeTest;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::sameScreen;
using testsupport::textAt;
using testsupport::textIs;

namespace {

// Takes a picture of the box at the moment it waits for the OK button.
class CapturingBox : public runtime::ErrorBox {
  public:
    // The machine is held by reference, so it has to outlive the box and also the object that show
    // hands back.
    explicit CapturingBox(platform::HeadlessMachine& machine) : m_(machine) {}
    // Relies on showError reaching waitOk through a virtual call. The recording precedes the base
    // call because the base call uses up the scripted input, after which the button beeps and the
    // screen is restored.
    void waitOk() override {
        shot = m_.screen();
        tonesBeforeWait = m_.tones().size();
        ++waits;
        ErrorBox::waitOk();
    }

    platform::ScreenMemory shot{};
    // Length of the tone log when the wait begins, which is also the index of the first tone
    // played after it.
    std::size_t tonesBeforeWait = 0;
    // A count rather than a flag, so that a box waiting twice for one error fails expectGone.
    int waits = 0;

  private:
    platform::HeadlessMachine& m_;
};

// The 59 cells inside the frame on one row, blank but for the given texts.
std::string row(const std::vector<std::pair<int, std::string>>& parts = {}) {
    // Starts from 59 blanks, so a cell that the box should have left empty but did not shows up as
    // a difference.
    std::string out(59, ' ');
    for (const auto& [column, text] : parts) {
        // Screen columns become offsets by subtracting 12: a text for column 30 starts at offset
        // 18. The size counts as cells, so accented texts must come through _cp, which gives one
        // byte per character. A text running past column 70 would lengthen the row and make the
        // comparison fail.
        out.replace(static_cast<std::size_t>(column - 12), text.size(), text);
    }
    return out;
}

class ErrorBoxTest : public RuntimeTest {
  protected:
    // Shows the box for a code on a patterned screen and confirms it with the given keys.
    CapturingBox show(int code, int sweeps, const KeyScript& keys = KeyScript().enter()) {
        // The pattern goes on before the snapshot, and the snapshot is taken before the box
        // exists. With a blank screen, a box that erased its area instead of restoring it would
        // pass unnoticed.
        patternScreen();
        before = screen();
        m.setScript(keys);
        CapturingBox box(m);
        box.init();
        box.showError(code, sweeps);
        return box;
    }
    // The rows 11 to 17 inside the frame, as the box showed them.
    void expectRows(const CapturingBox& box, const std::map<int, std::string>& rows) {
        // The range takes in the blank rows around the texts and stops short of row 19, where the
        // button is. A row missing from the map is expected to be blank, so stray text on it fails
        // as well.
        for (int r = 11; r <= 17; ++r) {
            const auto it = rows.find(r);
            EXPECT_EQ(textAt(box.shot, 12, r, 59), it == rows.end() ? row() : it->second)
                << "row " << r;
        }
    }
    // Nothing outlives the box: the screen and the heap are as before.
    void expectGone(const CapturingBox& box) {
        EXPECT_EQ(box.waits, 1);
        EXPECT_TRUE(sameScreen(before, screen()));
        EXPECT_EQ(m.liveImages(), 0);
        // Null pointers show that the box forgot its images after releasing them. The image count
        // above shows that the release itself took place.
        EXPECT_EQ(box.savedScreen, nullptr);
        EXPECT_EQ(box.savedUnderButton, nullptr);
        EXPECT_FALSE(m.cursorVisible());
    }

    platform::ScreenMemory before{};
};

} // namespace

TEST_F(ErrorBoxTest, StandardCodeWindowTextsSirenAndButton) {
    const CapturingBox box = show(2, 3);
    expectRows(box,
               {
                   {12, row({{12, "                 \" Archivo No Encontrado \""}})},
                   {14, row({{12, "    El Archivo No Existe, El Nombre Es Incorrecto ó Su"_cp}})},
                   {15, row({{12, "    Trayectoria Esta Equivocada."}})},
               });
    // The frame runs from column 11 to 71 and from row 10 to 20, one cell outside the 59 text
    // columns. That is why the colour checks below cover 61 cells: 71 - 11 + 1.
    EXPECT_TRUE(textIs(box.shot, 11, 10, "╔═"_cp));
    EXPECT_TRUE(textIs(box.shot, 32, 10, "═ MENSAJE DE ERROR ═"_cp));
    EXPECT_TRUE(textIs(box.shot, 71, 10, "╗"_cp));
    EXPECT_TRUE(textIs(box.shot, 11, 20, "╚"_cp));
    EXPECT_TRUE(textIs(box.shot, 71, 20, "╝"_cp));
    EXPECT_TRUE(colourIs(box.shot, 11, 10, 61, 14, 4));
    EXPECT_TRUE(colourIs(box.shot, 11, 12, 61, 14, 4));
    // The shadow falls to the left and below: column 10 is just outside the left edge, row 21 just
    // under the bottom one.
    EXPECT_EQ(attrAt(box.shot, 10, 15), 8); // shadow
    EXPECT_EQ(attrAt(box.shot, 40, 21), 8);
    // The OK button with its yellow K.
    EXPECT_TRUE(textIs(box.shot, 35, 19, "    OK     "));
    // The label starts at column 35 with four blanks, which puts the O at column 39 and the K at
    // 40. The two letters are checked one by one because their foregrounds differ.
    EXPECT_TRUE(colourIs(box.shot, 39, 19, 1, 15, 2));
    EXPECT_TRUE(colourIs(box.shot, 40, 19, 1, 14, 2));
    // Three sweeps before the button, then one beep when it is confirmed.
    int sweeps = 0;
    // A sweep passes 440 Hz once, at its start, so counting that pitch counts the sweeps. Stopping
    // at tonesBeforeWait proves that they came before the wait, and the total below proves that
    // none came later.
    for (std::size_t i = 0; i < box.tonesBeforeWait; ++i) {
        sweeps += m.tones()[i].hertz == 440 ? 1 : 0;
    }
    EXPECT_EQ(sweeps, 3);
    EXPECT_EQ(tonesAt(440), 3);
    // After the wait: the beep and its end, nothing else.
    ASSERT_EQ(m.tones().size(), box.tonesBeforeWait + 2);
    EXPECT_EQ(m.tones()[box.tonesBeforeWait].hertz, 450);
    EXPECT_EQ(m.tones()[box.tonesBeforeWait + 1].hertz, 0);
    // Times are in microseconds, so the beep lasts 50 ms from its start to the entry with 0 Hz.
    EXPECT_EQ(m.tones()[box.tonesBeforeWait + 1].micros - m.tones()[box.tonesBeforeWait].micros,
              50'000);
    expectGone(box);
}

TEST_F(ErrorBoxTest, CodesFifteenAndMinusOneShowTheSameWindow) {
    // Zero sweeps keep the siren out of tests that are about the picture.
    const CapturingBox fifteen = show(15, 0);
    expectGone(fifteen);
    const CapturingBox minusOne = show(-1, 0);
    expectGone(minusOne);
    EXPECT_TRUE(sameScreen(fifteen.shot, minusOne.shot));
    EXPECT_TRUE(
        textIs(minusOne.shot, 12, 12, "          \" Número de Unidad De Disco Inválido \""_cp));
}

TEST_F(ErrorBoxTest, SpecialLayouts) {
    // Expected rows for codes whose texts do not start at column 12 of row 12. A text for column
    // 17 lands at offset 5 of its row, and rows not named must be blank.
    struct Case {
        int code;
        std::map<int, std::string> rows;
    } cases[] = {
        {215,
         {{12, row({{17, "\" Desbordamiento de Operaciones Aritmeticas \"     "}})},
          {14, row({{13, "Utilize la Directiva {$Q-} Para eliminar este problema"}})}}},
        {500,
         {{12, row({{17, "\"Función Desactivada en MS-DOS Version 7.10 ó más\""_cp}})},
          {14, row({{17, " Posiblemente este en ambiente \"Windows 95 ó 98\""_cp}})}}},
        {506,
         {{12, row({{21, "  \"    UNIDAD NO PREPARADA, "}})},
          {13, row({{21, "       SECTOR NO ENCONTRADO, "}})},
          {14, row({{21, "    ENCAMINAMIENTO NO ENCONTRADO "}})},
          {15, row({{21, "    ó ARCHIVO(S) NO ENCONTRADO(S) \" "_cp}})}}},
        {505,
         {{12, row({{21, "\"El  archivo es una ETIQUETA de VOLUMEN\""}})},
          {15, row({{25, "Acceso Denegado a ese Archivo"}})}}},
        {507,
         {{13, row({{17, "\"No se puede RENOMBRAR usando el mismo nombre"}})},
          {14, row({{17, " actual para su RENOMBRAMIENTO\""}})}}},
        {508,
         {{12, row({{25, "  \"No se Puede Comprimir\""}})},
          {15, row({{25, "El Archivo no contiene datos"}})}}},
        {502, {{14, row({{15, "\"No se puede DESENCRIPTAR un archivo sobre si mismo\""}})}}},
        {510, {{14, row({{15, "\"No se puede DESCOMPRIMIR un archivo sobre si mismo\""}})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const CapturingBox box = show(c.code, 0);
        expectRows(box, c.rows);
        expectGone(box);
    }
}

TEST_F(ErrorBoxTest, UnlistedCodesShowOnlyTheUnknownErrorLine) {
    // The list mixes gaps between known codes with values just past the ends: -2 lies below the
    // accepted -1, while 499 and 511 enclose the range from 500 to 510.
    for (int code : {7, 9, 153, 155, 216, 0, -2, 499, 511, 1000}) {
        SCOPED_TRACE(code);
        const CapturingBox box = show(code, 0);
        expectRows(box, {{14, row({{30, "\"Error Desconocido\""}})}});
        expectGone(box);
    }
}

TEST_F(ErrorBoxTest, SoundOnlyWhileSoundOn) {
    // With the switch off, three requested sweeps and the button beep must both stay silent.
    toolkit::SoundOn = false;
    expectGone(show(203, 3));
    EXPECT_TRUE(m.tones().empty());

    toolkit::SoundOn = true;
    // A count of zero or below means no sweep at all. The confirming beep does not depend on the
    // count and still leaves two entries, its start and its end.
    for (int sweeps : {0, -4}) {
        m.clearTones();
        expectGone(show(203, sweeps));
        ASSERT_EQ(m.tones().size(), 2U); // only the beep
        EXPECT_EQ(m.tones()[0].hertz, 450);
    }
    m.clearTones();
    expectGone(show(203, 1));
    EXPECT_EQ(tonesAt(440), 1);
    // The top pitch of 3520 Hz shows that the sweep ran to its end and was not merely started.
    EXPECT_EQ(tonesAt(3520), 1);
}

TEST_F(ErrorBoxTest, MonochromeDisplayUsesBlackOnGrey) {
    m.setVideoMode(platform::MonoTextMode);
    // Detection has to follow the mode change and precede the box, because the colours come from
    // what the toolkit has detected.
    toolkit::detectDisplay();
    const CapturingBox box = show(100, 0);
    EXPECT_TRUE(colourIs(box.shot, 11, 10, 61, 0, 7));
    EXPECT_TRUE(colourIs(box.shot, 12, 14, 59, 0, 7));
    expectGone(box);
}

TEST_F(ErrorBoxTest, WaitOkKeepsWhatEndedIt) {
    // The x is passed over and the k ends the wait. The kept key is the capital letter, whichever
    // case was typed.
    const CapturingBox byKey = show(1, 0, KeyScript().text("xk"));
    EXPECT_EQ(byKey.lastKey, 'K');
    expectGone(byKey);
    // With eight mouse units to a cell counted from 0, 300 / 8 gives column 38 and 144 / 8 gives
    // row 19 when counted from 1, which is on the button.
    const CapturingBox byClick = show(1, 0, KeyScript().click(300, 144, 2));
    EXPECT_EQ(byClick.mouseX, 300);
    EXPECT_EQ(byClick.mouseY, 144);
    EXPECT_EQ(byClick.mouseButtons, 2);
    expectGone(byClick);
}

TEST_F(ErrorBoxTest, AnImageThatCannotBeHadEndsTheRunThroughTheHeapOverflowStop) {
    toolkit::setHeapOverflowHandler(&runtime::heapOverflowStop);
    m.setHeapLimit(4000); // the box's own copy, but none for the button
    m.setScript(KeyScript().enter());
    // Declared outside the lambda so that its state can still be read once the run has been cut
    // short. A plain box will do, as nothing is captured here.
    runtime::ErrorBox box;
    box.init();
    EXPECT_EQ(runToExit([&] { box.showError(2, 0); }), 1);
    EXPECT_NE(m.transcript().find("Desbordamiento De La Memoria Del Montón"_cp), std::string::npos);
    // The exit came before the box could restore the screen, so its first image is still held. The
    // test releases it by hand to leave no image allocated.
    ASSERT_NE(box.savedScreen, nullptr);
    m.releaseImage(box.savedScreen);
}

TEST(ErrorTexts, StandardRowsAndTheirExplanations) {
    const std::set<int> oneLine = {12, 104, 105};
    const std::set<int> threeLines = {4,   160, 161, 201, 202, 203, 205,
                                      206, 207, 208, 210, 211, 214, 501};
    int standard = 0;
    // Covers the codes in use and the gaps between them. Unlisted codes also return a line, so the
    // list is not empty for any of them.
    for (int code = -1; code <= 600; ++code) {
        const auto lines = runtime::errorLines(code);
        ASSERT_FALSE(lines.empty());
        for (const auto& line : lines) {
            // Every text lies inside the frame (columns 12 to 70) and above the button.
            EXPECT_GE(line.column, 12) << code;
            // Last cell of the text: a line at column 12 may hold 70 - 12 + 1 = 59 characters.
            EXPECT_LE(line.column + static_cast<int>(line.text.size()) - 1, 70) << code;
            EXPECT_GE(line.row, 12) << code;
            EXPECT_LE(line.row, 16) << code;
        }
        // The position of the heading tells the standard layout from the special ones, for example
        // code 215, whose heading starts at column 17.
        const bool isStandard = lines[0].column == 12 && lines[0].row == 12;
        if (!isStandard) {
            continue;
        }
        ++standard;
        SCOPED_TRACE(code);
        EXPECT_EQ(lines[0].text.back(), '"');
        EXPECT_NE(lines[0].text.find("\" "), std::string::npos);
        // Two explanation lines are the normal case and the two sets list the exceptions. The
        // heading adds one more entry.
        const std::size_t expected = oneLine.count(code) ? 1 : threeLines.count(code) ? 3 : 2;
        ASSERT_EQ(lines.size(), expected + 1);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].column, 12);
            // Explanations start on row 14, leaving row 13 blank under the heading. Three of them
            // reach row 16, the last one allowed above the button.
            EXPECT_EQ(lines[i].row, 13 + static_cast<int>(i));
        }
    }
    EXPECT_EQ(standard, 47); // 46 rows, code -1 sharing the row of 15

    // Index 0 is the heading and the explanations follow from 1. An index past the end throws and
    // fails the test instead of reading beyond the list.
    const auto text = [](int code, std::size_t i) { return runtime::errorLines(code).at(i).text; };
    EXPECT_EQ(text(18, 0), "         \" No  Hay Mas  Archivos o  Directorios \"");
    EXPECT_EQ(text(206, 0), std::string(" \" Desbordamiento Inferior En Operación De Coma "
                                        "Flotante \""_cp));
    EXPECT_EQ(text(12, 0), "         \" Código De Acceso Inválido Al Archivo \""_cp.str());
    EXPECT_EQ(text(501, 0), "          \" Error De Escritura En El Dispositivo \"");
    EXPECT_EQ(text(104, 1), "     El Archivo De Texto No Se Ha Abierto Para Entrada."_cp.str());
    EXPECT_EQ(text(160, 2), "  Que Imposibilitan La Escritura En El Dispositivo.");
    EXPECT_EQ(text(160, 3), "  (Ejemplo: Impresora Apagada.)");
    EXPECT_EQ(text(200, 1), " Durante Una Operación De División Se Ha Intentado Dividir"_cp.str());
    EXPECT_EQ(text(200, 2), " Entre Cero, Y Esa Operación No Esta Definida."_cp.str());
    EXPECT_EQ(text(203, 2), " bles Dinámicas, Se Esta Asignando Memoria A Un Bloque De-"_cp.str());
    EXPECT_EQ(text(203, 3), " masiado Grande, ó Hay Demasiadas Estructuras Dinámicas."_cp.str());
    EXPECT_EQ(text(501, 1), "  El Sistema Operativo Ha Encontrado Un Error De Hardware");
    EXPECT_EQ(text(501, 2), text(160, 2));
    EXPECT_EQ(text(501, 3), "  (Ejemplo: Disco Lleno ó Espacio Insuficiente.)"_cp.str());
    // Shared explanations.
    for (std::size_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(text(158, i), text(156, i));
        EXPECT_EQ(text(162, i), text(8, i));
    }
    // These pairs share their opening line and part at the second, so both halves are checked to
    // catch a text copied whole from its neighbour.
    EXPECT_EQ(text(161, 1), text(160, 1));
    EXPECT_EQ(text(206, 1), text(205, 1));
    EXPECT_NE(text(161, 2), text(160, 2));
    EXPECT_NE(text(206, 2), text(205, 2));
}
