#include "calc/calculator.hpp"
#include "platform/terminal.hpp"

int main(int argc, char** argv) {
    return platform::runOnTerminal(
        argc, argv, {"sxcalc", "calculadora de codigo objeto SIC/XE (formatos 3 y 4)"},
        [] { sxcalc::runCalculator(); });
}
