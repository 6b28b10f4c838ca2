#include "platform/terminal/terminal.hpp"

#include "platform/terminal/machine.hpp"
#include "platform/terminal/window_size.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace platform {

int runOnTerminal(const char* name, std::string_view title, const std::function<void()>& program) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr,
                     "%s: necesita una terminal (la entrada y la salida estándar no pueden estar "
                     "redirigidas)\n",
                     name);
        return 1;
    }
    const char* termName = std::getenv("TERM");
    if (termName != nullptr && std::strcmp(termName, "dumb") == 0) {
        std::fprintf(stderr, "%s: la terminal TERM=dumb no permite usar la pantalla completa\n",
                     name);
        return 1;
    }
    term::TerminalKind kind =
        term::classifyTerminal(termName, std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
    kind.growWindow = term::growsOnRequest(std::getenv("VTE_VERSION"), std::getenv("XTERM_VERSION"),
                                           std::getenv("KONSOLE_VERSION"));
    kind.title = term::titleKind(termName, std::getenv("VTE_VERSION"), std::getenv("XTERM_VERSION"),
                                 std::getenv("KONSOLE_VERSION"));
    term::TerminalMachine machine(STDIN_FILENO, STDOUT_FILENO, kind, std::string(title));
    if (!machine.start()) {
        std::fprintf(stderr, "%s: no se pudo preparar la terminal\n", name);
        return 1;
    }
    bindMachine(&machine);
    try {
        program();
    } catch (...) {
        // Not expected (the programs report everything themselves), but the terminal goes
        // back before the report.
        machine.leave();
        bindMachine(nullptr);
        throw;
    }
    machine.exit(0);
}

} // namespace platform
