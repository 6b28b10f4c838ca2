/*
 * Runs the same line assembler inside a web browser.
 */
#include "asm/assembler.hpp"
#include "platform/web/web.hpp"

int main() {
    return platform::runInBrowser([] { sxasm::runAssembler(); });
}
