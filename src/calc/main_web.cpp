/*
 * Runs the calculator in a browser, returning whatever status runInBrowser gives.
 */
#include "calc/calculator.hpp"
#include "platform/web/web.hpp"

int main() {
    return platform::runInBrowser([] { sxcalc::runCalculator(); });
}
