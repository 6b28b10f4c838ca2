/*
 * Checks the command line and the environment before the terminal is touched, then hands control
 * to the program. Each early check returns its own status while output is still ordinary text.
 * Past them, a machine local to runOnTerminal is started and bound, so code reaching it through
 * machine() depends on that stack frame staying alive.
 */
#include "platform/terminal.hpp"

#include "platform/terminal_machine.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

#ifndef SX_VERSION
// Used only when the build defines no SX_VERSION; a replacement must also be a string, since it is
// printed with %s.
#define SX_VERSION "1.0"
#endif

namespace platform {

namespace {

void usage(std::FILE* to, const ProgramInfo& info) {
    std::fprintf(to, "Uso: %s [--help | --version]\n", info.name);
}

} // namespace

int runOnTerminal(int argc, char** argv, const ProgramInfo& info,
                  const std::function<void()>& program) {
    if (argc > 1) {
        const std::string_view arg = argv[1];
        // The option must stand alone: "--help x" makes argc 3, so it falls through to the refusal
        // and status 2.
        if (argc == 2 && arg == "--help") {
            usage(stdout, info);
            std::printf("%s\n\n"
                        "Se usa a pantalla completa en una terminal de 80 columnas y 25 filas\n"
                        "como mínimo, con el teclado y el ratón. No lee ni escribe archivos.\n\n"
                        "  --help     muestra esta ayuda y termina\n"
                        "  --version  muestra la versión y termina\n",
                        info.summary);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            std::printf("%s %s\n", info.name, SX_VERSION);
            return 0;
        }
        std::fprintf(stderr, "%s: argumento no reconocido: '%s'\n", info.name, argv[1]);
        usage(stderr, info);
        return 2;
    }
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr,
                     "%s: necesita una terminal (la entrada y la salida estándar no pueden estar "
                     "redirigidas)\n",
                     info.name);
        return 1;
    }
    const char* termName = std::getenv("TERM");
    // An unset TERM passes this check and reaches classifyTerminal as a null pointer.
    if (termName != nullptr && std::strcmp(termName, "dumb") == 0) {
        std::fprintf(stderr, "%s: la terminal TERM=dumb no permite usar la pantalla completa\n",
                     info.name);
        return 1;
    }
    term::TerminalMachine machine(
        STDIN_FILENO, STDOUT_FILENO,
        term::classifyTerminal(termName, std::getenv("COLORTERM"), std::getenv("NO_COLOR")));
    if (!machine.start()) {
        std::fprintf(stderr, "%s: no se pudo preparar la terminal\n", info.name);
        return 1;
    }
    bindMachine(&machine);
    try {
        program();
    } catch (...) {
        // Not expected (the programs report everything themselves), but the terminal goes
        // back before the report.
        machine.leave();
        // Rethrowing destroys the local machine, so the global pointer is cleared first or it
        // would dangle.
        bindMachine(nullptr);
        throw;
    }
    // Reached when program returns normally; exit is [[noreturn]], so no return statement follows.
    machine.exit(0);
}

} // namespace platform
