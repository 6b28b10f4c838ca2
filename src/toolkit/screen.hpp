// The screen model: display kind, console colours, the text cursor, whole-screen images,
// upper-casing and the Ctrl-Break switch.
#pragma once

#include "platform/platform.hpp"
#include "toolkit/colour.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

using platform::ScreenImage;

// Display state, set by detectDisplay (tests set it directly).
extern bool MonoDisplay;
extern int CursorBase;
extern int CursorStartLine;
extern int CursorEndLine;
extern int SavedTextMode;

// Puts this layer's state back to what a fresh run starts with.
void resetState();

void breakOff();
void detectDisplay();
// Takes the console's current text mode as the one to go back to at the end of the run.
void rememberTextMode();
// The console's colours; a foreground past 15 also sets the blink bit, a background is taken
// modulo 8.
void setColours(Colour fg, Colour bg);
void clearScreen();
void moveCursor(int column, int row);
void pause(int milliseconds);
void hideCursor();
// The text cursor: the normal one (the two lines at the bottom of the cell) or the block.
enum class CursorShape { Normal, Block };
void setCursorShape(CursorShape shape);
// Copies the screen into a fresh image; too little heap hands over to the heap-overflow stop.
void saveScreen(ScreenImage*& image);
// Copies the image back and frees it.
void restoreScreen(ScreenImage*& image);
std::string upperCaseText(std::string_view text);
// a-z to A-Z, every other code unchanged (for key codes).
std::uint8_t upperKey(std::uint8_t code);

// Reads one key code (0 then the scan code for a key without a character).
std::uint8_t readKey();

// The stop that runs when a screen image cannot be had. The runtime installs the real one;
// until then the run ends with a short message.
using HeapOverflowHandler = void (*)();
void setHeapOverflowHandler(HeapOverflowHandler handler);

// --- Direct cell access (1-based; requests outside the screen do nothing or give 0)
std::uint8_t charAt(int column, int row);
std::uint8_t attributeAt(int column, int row);
void setAttributeAt(int column, int row, std::uint8_t attribute);

} // namespace toolkit
