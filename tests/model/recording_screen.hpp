// A rule screen that records what the model asks to show, for the model's own tests.
#pragma once

#include "model/rule_screen.hpp"

#include <vector>

namespace modeltest {

class RecordingScreen : public model::RuleScreen {
  public:
    void showInvalidHexFormat() override { ++hexWindows; }
    void showDiagnostic(model::RuleDiagnostic diagnostic, model::Program program) override {
        shown.push_back(diagnostic);
        programs.push_back(program);
    }

    int hexWindows = 0;
    std::vector<model::RuleDiagnostic> shown;
    std::vector<model::Program> programs;
};

} // namespace modeltest
