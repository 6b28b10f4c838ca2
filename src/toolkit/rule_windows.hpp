// The windows and result-area writes of the format-3/4 rules and the conversions.
#pragma once

namespace toolkit {

// Installs the toolkit's windows as the model's rule screen for this run.
void installRuleWindows();
// The note on register B, opened by F1 (or ';') in the windows with the help closing.
void baseRegisterNote();

} // namespace toolkit
