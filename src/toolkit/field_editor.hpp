// The one-line field editor of both programs.
#pragma once

#include "toolkit/colour.hpp"

#include <string>

namespace toolkit {

// Characters that make up words for Ctrl+Left / Ctrl+Right.
bool isWordChar(unsigned char c);
void wordRight(const std::string& text, int& pos, int filled);
void wordLeft(const std::string& text, int& pos);

// The calculator's variant: Tab ends the edit with back = true; Enter sets help false.
void editField(int column, int row, Colour fg, Colour bg, std::string& text, int maxLen, bool keep,
               bool& accepted, bool& help, bool& back);
// The assembler's variant: Tab is a character; help stays true after Enter.
void editField(int column, int row, Colour fg, Colour bg, std::string& text, int maxLen, bool keep,
               bool& accepted, bool& help);

} // namespace toolkit
