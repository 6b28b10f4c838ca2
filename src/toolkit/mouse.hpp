// The mouse driver's four services.
#pragma once

#include "platform/platform.hpp"

namespace toolkit {

void mouseResetShow();
void mouseShow();
void mouseHide();
// x, y in driver pixels (one cell is 8 x 8), buttons 1 left, 2 right; no mouse: no button.
platform::MouseState mouseStatus();

} // namespace toolkit
