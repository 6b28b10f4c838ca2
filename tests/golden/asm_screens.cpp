#include "cases.hpp"

#include "platform/cp437.hpp"

namespace golden {

using platform::operator""_cp;

namespace {

// The sound question answered, the About box closed: the capture window waits for a line.
KeyScript started(char soundAnswer = 'n') {
    // The sound question takes a single key without Enter; the Enter here closes the About box.
    return KeyScript().key(static_cast<std::uint8_t>(soundAnswer)).enter();
}

// A case that needs a later window adds its own keys: SVC X first brings up the window on n, so
// its script has a second Enter to reach the SVC window.
KeyScript line(std::string_view text) {
    return started().text(text).enter();
}

ScreenCase at(const std::string& name, const std::string& description, const KeyScript& keys,
              StopAt stop = nextKey()) {
    // The setup is not passed here, so a case that needs another date, version or display changes
    // it on the finished entry.
    return {"screens/asm/" + name, description, Program::Assembler, keys, std::move(stop)};
}

} // namespace

std::vector<ScreenCase> assemblerScreens() {
    std::vector<ScreenCase> out = {
        at("startup_question", "the sound question before the main screen", KeyScript()),
        at("about", "the About box over the main screen", KeyScript().key('n')),
        at("capture", "the capture window with its empty line", started()),
        at("capture_typed", "a line typed into the capture window", started().text("+lda #1000")),
        at("automaton_running", "the automaton consuming the mnemonic, sounds off",
           line("LDA #1000"), waitShowing(37, 14, "Un Momento: 60%   ")),
        at("automaton_final", "the automaton's last state on the mnemonic, sounds off",
           line("LDA #1000"), waitShowing(37, 14, "Un Momento: 0%   ")),

        // Results, while "DESEAS SEGUIR CON EL PROGRAMA " waits.
        at("result_format1", "format 1: HIO gives F4", line("HIO")),
        at("result_format2_pair", "format 2 with two registers: ADDR A,S gives 9004",
           line("ADDR A,S")),
        at("result_format2_one_register", "format 2 with one register: CLEAR X gives B410",
           line("CLEAR X")),
        at("result_format2_svc", "format 2 SVC: SVC 5 gives B050", line("SVC 5")),
        at("result_format2_shift", "format 2 shift: SHIFTL T,3 gives A452", line("SHIFTL T,3")),
        at("result_direct", "format 3 direct: LDA 100 gives 000100", line("LDA 100")),
        at("result_immediate", "format 3 immediate: LDA #FFF gives 010FFF", line("LDA #FFF")),
        at("result_indirect", "format 3 indirect: LDA @100 gives 020100", line("LDA @100")),
        at("result_indexed", "format 3 indexed: STA 10,X gives 0C8010", line("STA 10,X")),
        at("result_format4_immediate", "format 4 immediate: +LDA #1000 gives 01101000",
           line("+LDA #1000")),
        at("result_format4_direct", "format 4 direct: +JSUB 1000 gives 4B101000",
           line("+JSUB 1000")),
        at("result_format4_indexed", "format 4 indexed: +LDA 100,X gives 03900100",
           line("+LDA 100,X")),
        at("result_rsub", "RSUB alone: read as RSUB 0, gives 4C0000", line("RSUB")),

        // Error windows of the main loop.
        at("error_invalid_line", "a mnemonic with a comma: Linea a Ensamblar Inválida",
           line("LDA,X")),
        at("error_too_long_address",
           "a five-digit address: Dirección Inválida, !Longitud "
           "exagerada!",
           line("LDA 12345")),
        at("error_too_long", "a five-letter operand without digits: !Longitud exagerada! alone",
           line("LDA WXYZW,X")),
        at("error_unknown_mnemonic", "F8 as mnemonic: Nemonico Desconocido", line("F8")),
        at("error_unknown_opcode", "a mnemonic in no table: Codigo Operador Desconocido",
           line("FOO")),
        // Line capture.
        at("error_svc_number", "SVC 10: the window on the value of n", line("SVC 10")),
        at("error_shift_count", "SHIFTL A,X: the shifts' window for a count that is no digit",
           line("SHIFTL A,X")),
        at("error_shift_count_zero", "SHIFTL T,0: a count of 0 cannot be encoded",
           line("SHIFTL T,0")),
        // Formats 1 and 2.
        at("error_format1", "FIX 5: Error en la entrada para el Formato 1", line("FIX 5")),
        at("error_format2_length", "CLEAR XA: Longitud para Codigo Objeto Imposible",
           line("CLEAR XA")),
        at("error_format2_empty", "ADDR without operand: Long. de Direccion = 0", line("ADDR")),
        at("error_format2_svc", "SVC X: the five-line SVC window after the window on n",
           line("SVC X").enter()),
        at("error_format2_shift", "SHIFTL A: a register followed by a value", line("SHIFTL A")),
        at("error_format2_two_registers", "ADDR A: solo se reciben 2 registros", line("ADDR A")),
        at("error_format2_one_register", "CLEAR PC: solo se recibe un registro", line("CLEAR PC")),
        // Formats 3 and 4.
        at("error_jump", "JEQ #10: the jump rule", line("JEQ #10")),
        at("error_index_immediate", "LDA #10,X: indexing with immediate addressing",
           line("LDA #10,X")),
        at("error_index_indirect", "LDA @10,X: indexing with indirect addressing",
           line("LDA @10,X")),
        at("error_not_hex", "LDA BUF: Formato Hexadecimal Invalido", line("LDA BUF")),
        at("error_empty_operand", "J: Para el Formato 3 ó 4 se requiere", line("J")),
        at("error_format3_field", "LDA #1000: DIRECCION NO VALIDA", line("LDA #1000")),
        at("error_beyond_memory", "+LDA C304: DIRECCION INCORRECTA", line("+LDA C304")),
        at("error_direct_field", "LDA 0FFF: four characters on the direct path", line("LDA 0FFF")),

        at("esc_flash", "the Esc button lit in 7 on 0 before the run ends", started().esc(),
           waitWithAttribute(4, 22, 0x07)),
        at("closing", "the closing line and the elapsed time after Esc", started().esc(), runEnd()),
        at("refused_version", "the start-up refusal under system version 6.22", KeyScript(),
           runEnd()),
        at("refused_date", "the start-up refusal on 14 February", KeyScript(), runEnd()),
    };
    out[out.size() - 2].setup.version = {6, 22};
    out.back().setup.date = {2027, 2, 14, 0};

    // The instruction-set book: ten pages and the bibliography.
    KeyScript book = started().f1();
    for (int page = 1; page <= 10; ++page) {
        out.push_back(at("book_page" + std::to_string(page),
                         "page " + std::to_string(page) + " of the instruction-set book", book));
        book.pageDown();
    }
    out.push_back(at("book_bibliography", "the bibliography after page 10", book));
    ScreenCase mono =
        at("book_page1_mono", "page 1 of the book on a monochrome display", started().f1());
    mono.setup.monochrome = true;
    out.push_back(mono);
    out.push_back(at("book_page10_again", "page 10 drawn anew after PageUp on the bibliography",
                     KeyScript(book).pageUp()));
    return out;
}

} // namespace golden
