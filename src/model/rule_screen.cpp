/*
 * Keeps one borrowed pointer to the current screen and forwards diagnostics to it; with none
 * installed they are dropped without a window.
 */
#include "model/rule_screen.hpp"

namespace model {

namespace {
RuleScreen* installed = nullptr;
} // namespace

void setRuleScreen(RuleScreen* screen) {
    installed = screen;
}

RuleScreen* ruleScreen() {
    return installed;
}

void showDiagnostic(RuleDiagnostic diagnostic, Program program) {
    if (installed != nullptr) {
        installed->showDiagnostic(diagnostic, program);
    }
}

void resetState() {
    installed = nullptr;
}

} // namespace model
