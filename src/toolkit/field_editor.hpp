// The one-line field editor of both programs.
#pragma once

#include "toolkit/colour.hpp"

#include <string>

namespace toolkit {

// Characters that make up words for Ctrl+Left / Ctrl+Right.
bool isWordChar(unsigned char c);
void wordRight(const std::string& text, int& pos, int filled);
void wordLeft(const std::string& text, int& pos);

// How an edit ended: Enter (the text is what was typed, trailing blanks trimmed), or one of
// the keys that leave the text empty: F1 or ';' (help), Tab where it goes back, Esc.
enum class FieldEnd { Enter, Help, Back, Esc };

// Where the field stands and how it edits.
struct FieldOptions {
    int column = 1;
    int row = 1;
    ColourPair colours{.foreground = Colour::White, .background = Colour::Blue};
    int maxLen = 1;           // the field's width, clamped to 1..255
    bool keep = false;        // start from the text given (trailing blanks trimmed), else blank
    bool tabGoesBack = false; // Tab ends the edit (FieldEnd::Back); else it is a character
};

FieldEnd editField(std::string& text, const FieldOptions& options);

} // namespace toolkit
