// A rule screen that records what the model asks to show, for the model's own tests.
#pragma once

#include "model/rule_screen.hpp"

#include <string>
#include <vector>

namespace modeltest {

class RecordingScreen : public model::RuleScreen {
  public:
    struct Write {
        int column, row;
        std::string text;
    };

    void showInvalidHexFormat() override { ++hexWindows; }
    void showDiagnostic(model::RuleDiagnostic diagnostic, model::Program program) override {
        shown.push_back(diagnostic);
        programs.push_back(program);
    }
    void writeResult(int column, int row, std::string_view text) override {
        writes.push_back({column, row, std::string(text)});
    }

    // Row 19 from column 47 as the writes left it, trailing blanks dropped.
    std::string objectCode() const {
        std::string line(80, ' ');
        for (const auto& w : writes) {
            if (w.row == 19) {
                line.replace(static_cast<std::size_t>(w.column - 1), w.text.size(), w.text);
            }
        }
        const auto end = line.find_last_not_of(' ');
        return end == std::string::npos || end < 46 ? std::string() : line.substr(46, end - 45);
    }

    int hexWindows = 0;
    std::vector<model::RuleDiagnostic> shown;
    std::vector<model::Program> programs;
    std::vector<Write> writes;
};

} // namespace modeltest
