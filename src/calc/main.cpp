#include "calc/calculator.hpp"
#include "platform/terminal/terminal.hpp"

int main() {
    return platform::runOnTerminal("sxcalc", sxcalc::WindowTitle, [] { sxcalc::runCalculator(); });
}
