#include "asm/assembler.hpp"
#include "platform/terminal.hpp"

int main(int argc, char** argv) {
    return platform::runOnTerminal(argc, argv,
                                   {"sxasm", "Ensamblador de lineas SIC/XE (formatos 1, 2, 3 y 4)"},
                                   [] { sxasm::runAssembler(); });
}
