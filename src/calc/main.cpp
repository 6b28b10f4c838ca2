#include "calc/calculator.hpp"
#include "platform/terminal.hpp"

int main() {
    return platform::runOnTerminal("sxcalc", [] { sxcalc::runCalculator(); });
}
