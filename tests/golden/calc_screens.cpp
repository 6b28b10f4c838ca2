#include "cases.hpp"

#include "platform/cp437.hpp"

namespace golden {

using platform::operator""_cp;

namespace {

// The About box closed: the opcode field waits.
KeyScript started() {
    return KeyScript().enter();
}

// An opcode and six flag keys accepted: the address field waits.
KeyScript flags(std::string_view opcode, std::string_view nixbpe) {
    // The opcode needs an Enter, the flags do not: each key is taken at once and the next field
    // waits. Fewer than six flags therefore leave the run inside the form: "110" fills n, i and x
    // and stops in b. The window cases use this too, as "011" ends on the x that is refused after
    // n = 0, i = 1.
    return started().text(opcode).enter().text(nixbpe);
}

// A whole calculation up to the result question, or to the window that rejects the address.
KeyScript address(std::string_view opcode, std::string_view nixbpe, std::string_view text) {
    // The Enter starts the evaluation. In format 4 the cases sit on both sides of the limit: C303
    // gives a result, C304 the window DIRECCION INCORRECTA.
    return flags(opcode, nixbpe).text(text).enter();
}

ScreenCase at(const std::string& name, const std::string& description, const KeyScript& keys,
              StopAt stop = nextKey()) {
    // The stop is taken by value and moved into the entry. The setup is left at its default, as
    // there is no parameter for it.
    return {"screens/calc/" + name, description, Program::Calculator, keys, std::move(stop)};
}

} // namespace

std::vector<ScreenCase> calculatorScreens() {
    std::vector<ScreenCase> out = {
        at("main", "the main screen during the pause before the About box", KeyScript(),
           waitShowing(1, 1, "╔"_cp)),
        at("about", "the About box over the main screen", KeyScript()),
        at("opcode_field", "the opcode field waits", started()),
        at("flag_n", "opcode 18 accepted: the field n waits", started().text("18").enter()),
        at("address_field", "the six flags accepted: the address field waits",
           flags("18", "110010")),
        at("enter_flash", "the ENTER box lit in 1 on 15 after Enter on the empty opcode",
           started().enter(), waitWithAttribute(62, 11, 0xF1)),
        at("analyzing", "the analysing spinner after an address",
           flags("18", "110010").enter().enter().text("3010").enter(),
           waitShowing(20, 15, "[/]...Analizando")),

        // Results of every path, while "DESEAS SEGUIR CON EL PROGRAMA " waits.
        at("result_pc_relative", "PC-relative: 18, 110010, 3010 gives 1B2010",
           address("18", "110010", "3010")),
        at("result_pc_relative_back", "PC-relative backwards: 3C, 110010, 2FEC gives 3F2FEC",
           address("3C", "110010", "2FEC")),
        at("result_pc_indexed", "PC-relative indexed: 18, 111010, 3090 gives 1BA000",
           address("18", "111010", "3090")),
        at("result_base_relative", "base-relative: 18, 110100, 6010 gives 1B4010",
           address("18", "110100", "6010")),
        at("result_base_indexed", "base-relative indexed: 18, 111100, 708F gives 1BCFFF",
           address("18", "111100", "708F")),
        at("result_direct_indexed3", "direct indexed, format 3: 18, 001000, 10 gives 188010",
           address("18", "001000", "10")),
        at("result_direct_indexed4", "direct indexed, format 4: 18, 111001, 0 gives 1B900000",
           address("18", "111001", "0")),
        at("result_direct3", "direct, format 3: 18, 110000, FFF gives 1B0FFF",
           address("18", "110000", "FFF")),
        at("result_direct4", "direct, format 4: 18, 110001, C303 gives 1B10C303",
           address("18", "110001", "C303")),

        // Opcode windows.
        at("error_opcode_not_hex", "opcode G1: Formato Hexadecimal Invalido",
           started().text("G1").enter()),
        at("error_opcode_format12", "opcode c4: the format-1 window \" Lo siento! \"",
           started().text("c4").enter()),
        at("error_opcode_unknown", "opcode FF: Codigo Operador Desconocido",
           started().text("FF").enter()),
        // Flag windows.
        at("error_index_immediate", "x = 1 with n = 0, i = 1", flags("18", "011")),
        at("error_index_indirect", "x = 1 with n = 1, i = 0", flags("18", "101")),
        at("error_all_flags", "n i x b p all 1", flags("18", "11111")),
        at("error_sic_form_b", "b = 1 with n = i = 0: refused at b", flags("18", "0001")),
        at("error_sic_form_p", "p = 1 with n = i = 0: refused at p", flags("18", "00001")),
        at("error_sic_form_e", "48, e = 1 with n = i = 0: refused at e", flags("48", "000001")),
        at("error_b_and_p", "00, b = p = 1: refused at p", flags("00", "11011")),
        at("error_format4_b_or_p", "00, e = 1 with p = 1: refused at e", flags("00", "110011")),
        // Address windows.
        at("error_address_not_hex", "address G", address("18", "110010", "G")),
        at("error_format3_field", "direct format 3, address 1000: DIRECCION NO VALIDA",
           address("18", "110000", "1000")),
        at("error_beyond_memory", "format 4, address C304: DIRECCION INCORRECTA",
           address("18", "110001", "C304")),
        at("error_below_base", "base-relative, address 5FFF", address("18", "110100", "5FFF")),
        at("error_above_memory_base", "base-relative, address C304",
           address("18", "110100", "C304")),
        at("error_base_displacement", "base-relative, address 7000, head digits written",
           address("18", "110100", "7000")),
        at("error_below_base_index", "base-relative indexed, address 608F",
           address("18", "111100", "608F")),
        at("error_base_index_displacement",
           "base-relative indexed, n i x b = 1, p e = 0, address 7090: nothing written",
           address("18", "111100", "7090")),
        at("error_below_pc", "PC-relative, address 27FF", address("18", "110010", "27FF")),
        at("error_pc_displacement", "PC-relative, address 3800", address("18", "110010", "3800")),
        at("error_below_pc_index", "PC-relative indexed, address 288F",
           address("18", "111010", "288F")),
        at("error_pc_index_displacement", "PC-relative indexed, address 4090",
           address("18", "111010", "4090")),
        at("error_direct_field", "direct format 3, address 0FFF", address("18", "110000", "0FFF")),
        at("base_register_note", "F1 in the window of address 5FFF: the note on register B",
           address("18", "110100", "5FFF").f1()),

        // The modify questions of a correction.
        at("question_opcode", "Tab in the field n", started().text("18").enter().tab()),
        at("question_n", "Tab in the field i", flags("18", "1").tab()),
        at("question_i", "Tab in the field x", flags("18", "11").tab()),
        at("question_x", "Tab in the field b", flags("18", "110").tab()),
        at("question_b", "Tab in the field p", flags("18", "1100").tab()),
        at("question_p", "Tab in the field e", flags("18", "11001").tab()),
        at("question_e", "Tab in the empty address field", flags("18", "110010").tab()),
        at("question_after_help",
           "Tab in x, S for i, F1 and Esc in i: the question shows the F1 code ';' as i",
           flags("18", "11").tab().key('s').f1().esc()),

        // The opcode table and its bibliography.
        at("opcode_table", "F1 in the opcode field", started().f1()),
        at("opcode_table_bibliography", "the bibliography after the opcode table",
           started().f1().pageDown()),

        at("esc_flash", "the Esc button lit in 7 on 0 before the run ends", started().esc(),
           waitWithAttribute(4, 22, 0x07)),
        at("closing", "the closing line and the elapsed time after the answer N",
           address("18", "110010", "3010").key('n'), runEnd()),
        at("refused_date", "the start-up refusal on 25 December", KeyScript(), runEnd()),
        at("refused_version", "the start-up refusal under system version 5.0", KeyScript(),
           runEnd()),
        at("opcode_field_mono", "the opcode field on a monochrome display", started()),
        at("error_opcode_unknown_mono", "opcode FF on a monochrome display",
           started().text("FF").enter()),
    };
    out[out.size() - 4].setup.date = {2026, 12, 25, 5};
    out[out.size() - 3].setup.version = {5, 0};
    out[out.size() - 2].setup.monochrome = true;
    out[out.size() - 1].setup.monochrome = true;

    // The addressing-mode book: seven pages and the bibliography.
    KeyScript book = started().text("18").enter().f1();
    for (int page = 1; page <= 7; ++page) {
        out.push_back(at("addressing_page" + std::to_string(page),
                         "page " + std::to_string(page) + " of the addressing-mode book", book));
        book.pageDown();
    }
    out.push_back(at("addressing_bibliography", "the bibliography after page 7", book));
    return out;
}

} // namespace golden
