#include "asm/assembler.hpp"
#include "platform/terminal/terminal.hpp"

int main() {
    return platform::runOnTerminal("sxasm", sxasm::WindowTitle, [] { sxasm::runAssembler(); });
}
