// The mouse driver's four services.
#pragma once

#include <cstdint>

namespace toolkit {

void mouseResetShow();
void mouseShow();
void mouseHide();
// x, y in driver pixels (one cell is 8 x 8), buttons 1 left, 2 right; no mouse: no button.
void mouseStatus(std::int32_t& x, std::int32_t& y, std::int32_t& buttons);

} // namespace toolkit
