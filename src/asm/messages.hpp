// The assembler's error windows: one pattern shared by every rejection of a line.
#pragma once

#include "toolkit/message_window.hpp"

#include <string_view>

namespace sxasm {

using toolkit::PressEnterToContinue;
using toolkit::showErrorWindow;
using toolkit::TextAt;

// The prompt of the "Nemonico Desconocido" window.
inline constexpr std::string_view EnterContinues = "[Enter] = Continuar";

} // namespace sxasm
