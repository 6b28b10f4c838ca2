// The error report box: names an error code in an alert window with an OK button.
#pragma once

#include "platform/platform.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

class ErrorBox {
  public:
    virtual ~ErrorBox() = default;
    // lastKey := 0; sets AlertColours for the display kind.
    void init();
    // Returns when the user confirms the OK button (face at column 35).
    virtual void waitOk();
    virtual void showError(int code, int sweeps);

    platform::ScreenImage* savedScreen = nullptr;
    platform::ScreenImage* savedUnderButton = nullptr;
    std::uint8_t lastKey = 0;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::int32_t mouseButtons = 0;
};

// One text of the box at its place (code page 437).
struct ErrorLine {
    int column;
    int row;
    std::string text;
};
// The texts the box shows for a code, in drawing order; an unlisted code gets the
// "Error Desconocido" line.
std::vector<ErrorLine> errorLines(int code);

} // namespace runtime
