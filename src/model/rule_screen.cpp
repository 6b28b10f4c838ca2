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

void resetState() {
    installed = nullptr;
}

} // namespace model
