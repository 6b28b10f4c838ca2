// The address field end to end: normalisation, the object code, the diagnostics and the way
// back to a blank address field.
#include "calc_run.hpp"

#include "platform/cp437.hpp"

using calctest::afterAbout;
using calctest::CalcRun;
using calctest::flagCells;
using calctest::sameFormApartFromClock;
using platform::KeyScript;
using platform::operator""_cp;
using testsupport::colourIs;
using testsupport::textAt;
using testsupport::textIs;

namespace {

// Opcode 18 and the six flags accepted: the address is being edited.
CalcRun& withFlags(CalcRun& run, const char* flags) {
    run.keys(afterAbout()).text("18").keys(KeyScript().enter()).text(flags);
    return run;
}

} // namespace

TEST(AddressField, AcceptedAddressesShowTheNormalisedTextAndTheObjectCode) {
    struct Case {
        const char* flags;
        const char* typed;
        const char* shown; // the field after Enter
        const char* code;
    } cases[] = {
        {"110010", "3010", "3010", "1B2010"},   // relative to the PC
        {"110100", "6010", "6010", "1B4010"},   // relative to the base
        {"110001", "C303", "C303", "1B10C303"}, // format 4, eight digits
        {"110000", "6a0", "6A0 ", "1B06A0"},    // lower case is read as upper case
        {"110000", "  12", "12  ", "1B0012"},   // blanks are dropped
        {"110000", "0012", "012 ", "1B0012"},   // one leading zero of "00" goes
        {"001000", "10", "10  ", "188010"},     // direct, indexed: the machine adds (X)
        {"110010", "2FEC", "2FEC", "1B2FEC"},   // before the PC: a negative displacement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CalcRun run;
        withFlags(run, c.flags).text(c.typed).keys(KeyScript().enter()).mark("result").text("n");
        const auto r = run.run();
        EXPECT_EQ(r.exitCode, 0);
        const auto& s = run.at("result");
        EXPECT_TRUE(textIs(s, 63, 4, c.shown));
        EXPECT_TRUE(textIs(s, 47, 19, c.code));
        EXPECT_TRUE(colourIs(s, 47, 19, static_cast<int>(std::string_view(c.code).size()), 15, 5));
        EXPECT_TRUE(textIs(s, 14, 22, "DESEAS SEGUIR CON EL PROGRAMA  [S/N]"));
    }
}

TEST(AddressField, RejectedAddressesAreEditedAgainFromBlank) {
    struct Case {
        const char* flags;
        const char* typed;
        int column, row;
        std::string line;
        int closingRow;
        const char* head;  // what (47,19) shows under the window and after it
        const char* shown; // the field under the window
        const char* good;  // an address accepted afterwards
        const char* code;
    } cases[] = {
        {"110010", "27FF", 25, 12, "La Dirección es menor al registro (PC)"_cp, 15, "      ",
         "27FF", "2800", "1B2800"},
        {"110010", "3800", 16, 12, "Codigo Objeto No Computable con esa Direccion", 15, "1B2   ",
         "3800", "37FF", "1B27FF"},
        {"110000", "g", 25, 12, "Formato Hexadecimal Invalido", 15, "      ", "G   ", "FFF",
         "1B0FFF"},
        {"110000", "1000", 30, 12, "DIRECCION NO VALIDA", 17, "      ", "1000", "0", "1B0000"},
        {"110001", "C304", 25, 12, "DIRECCION INCORRECTA", 17, "      ", "C304", "0", "1B100000"},
        {"110000", "0FFF", 16, 12, "Codigo Objeto No Computable con esa Direccion", 15, "      ",
         "0FFF", "00FF", "1B00FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CalcRun run;
        withFlags(run, c.flags).mark("address").text(c.typed).keys(KeyScript().enter());
        run.mark("window").keys(KeyScript().enter()).mark("again");
        run.text(c.good).keys(KeyScript().enter()).mark("result").text("N");
        const auto r = run.run();
        EXPECT_EQ(r.exitCode, 0);
        const auto& w = run.at("window");
        EXPECT_TRUE(textIs(w, c.column, c.row, c.line));
        EXPECT_TRUE(textIs(w, 25, c.closingRow, "PULSE  <ENTER>  PARA  CONTINUAR"));
        EXPECT_TRUE(textIs(w, 63, 4, c.shown));
        EXPECT_TRUE(textIs(w, 47, 19, c.head));
        // Back to a blank address: opcode, flags and result area as they were.
        const auto& again = run.at("again");
        EXPECT_TRUE(textIs(again, 63, 4, "    "));
        EXPECT_EQ(run.shot("again").cursorColumn, 63);
        EXPECT_TRUE(textIs(again, 12, 4, "18"));
        EXPECT_EQ(flagCells(again), c.flags);
        EXPECT_TRUE(textIs(again, 47, 19, c.head));
        EXPECT_TRUE(textIs(run.at("result"), 47, 19, c.code));
    }
}

TEST(AddressField, HelpClosingOpensTheNoteOnRegisterB) {
    CalcRun run;
    withFlags(run, "110100").text("5FFF").keys(KeyScript().enter()).mark("window");
    run.keys(KeyScript().f1()).mark("note").keys(KeyScript().esc()).mark("note still");
    run.keys(KeyScript().enter()).mark("window again").text(";").mark("note again");
    run.keys(KeyScript().enter()).mark("window third").keys(KeyScript().esc()).mark("address");
    run.text("6FFF").keys(KeyScript().enter()).mark("result").text("N");
    const auto r = run.run();
    EXPECT_EQ(r.exitCode, 0);
    const auto& w = run.at("window");
    EXPECT_TRUE(textIs(w, 25, 12, "La Dirección es menor al registro (B)"_cp));
    EXPECT_TRUE(textIs(w, 25, 13, "El valor del registro (B) es: 006000H"));
    EXPECT_TRUE(textIs(w, 25, 15, "[F1] = Ayuda  [Enter] = Continuar"));
    const auto& note = run.at("note");
    EXPECT_TRUE(textIs(note, 10, 7, "El registro (B)=6000H, usando una direccion mayor a 6000H"));
    EXPECT_TRUE(textIs(note, 30, 22, " E N T E R "));
    // Esc does not close the note; Enter does, back to the same window.
    EXPECT_TRUE(sameFormApartFromClock(note, run.at("note still")));
    EXPECT_TRUE(sameFormApartFromClock(w, run.at("window again")));
    EXPECT_TRUE(textIs(run.at("note again"), 10, 7,
                       "El registro (B)=6000H, usando una direccion mayor a 6000H"));
    EXPECT_TRUE(sameFormApartFromClock(w, run.at("window third")));
    // Esc closes the window without ending the run: the address is edited again.
    EXPECT_TRUE(textIs(run.at("address"), 63, 4, "    "));
    EXPECT_EQ(run.shot("address").cursorColumn, 63);
    EXPECT_TRUE(textIs(run.at("result"), 47, 19, "1B4FFF"));
}

TEST(AddressField, HelpInTheAddressFieldOpensTheAddressingBook) {
    CalcRun run;
    withFlags(run, "110010").mark("address").text("30").keys(KeyScript().f1()).mark("book");
    run.keys(KeyScript().esc()).mark("address again").keys(KeyScript().esc());
    const auto r = run.run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(textIs(run.at("book"), 4, 7, "Modos de Direccionamiento en SIC:"));
    EXPECT_TRUE(sameFormApartFromClock(run.at("address"), run.at("address again")));
    EXPECT_EQ(run.shot("address again").cursorColumn, 63);
    EXPECT_EQ(textAt(run.at("address again"), 47, 19, 6), "      ");
}
