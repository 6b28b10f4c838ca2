#include "toolkit/screen.hpp"

#include "toolkit/sound.hpp"

#include <cstddef>

namespace toolkit {

bool MonoDisplay = false;
int CursorBase = 0;
int CursorStartLine = 6;
int CursorEndLine = 7;
int SavedTextMode = platform::ColourTextMode;

namespace {

HeapOverflowHandler heapOverflowHandler = nullptr;

void defaultHeapOverflow() {
    auto& m = platform::machine();
    m.setTextAttribute(m.startupTextAttribute());
    m.clearConsole();
    m.consoleWrite("Memoria insuficiente para guardar la pantalla.\n");
    m.exit(1);
}

// Gives the index of a cell's character byte; the attribute is the byte after it. The cell must be
// on the screen, so callers test onScreen first.
std::size_t offset(int column, int row) {
    return static_cast<std::size_t>(platform::cellOffset(column, row));
}

bool onScreen(int column, int row) {
    return column >= 1 && column <= platform::ScreenColumns && row >= 1 &&
           row <= platform::ScreenRows;
}

} // namespace

// The display values repeat the initialisers above and must stay equal to them. With the handler
// cleared, defaultHeapOverflow is in force again.
void resetState() {
    MonoDisplay = false;
    CursorBase = 0;
    CursorStartLine = 6;
    CursorEndLine = 7;
    SavedTextMode = platform::ColourTextMode;
    heapOverflowHandler = nullptr;
    resetSoundState();
}

void breakOff() {
    platform::machine().setBreakChecking(false);
}

void rememberTextMode() {
    SavedTextMode = platform::machine().textMode();
}

void detectDisplay() {
    auto& m = platform::machine();
    rememberTextMode();
    if (m.videoMode() == platform::MonoTextMode) {
        MonoDisplay = true;
        CursorBase = 6;
    } else {
        MonoDisplay = false;
        CursorBase = 0;
    }
    CursorStartLine = CursorBase + 6;
    CursorEndLine = CursorBase + 7;
}

// The foreground sits in bits 0 to 3, the background in 4 to 6 and blink in 7. Starting from 0x07,
// foreground 30 on background 1 gives 0x0E, then 0x8E with blink, then 0x9E; the mask 0x8F must
// keep bit 7 or the blink just set would be lost.
void setColours(Colour fg, Colour bg) {
    const int foreground = colourNumber(fg);
    const int background = colourNumber(bg);
    auto& m = platform::machine();
    int attribute = m.textAttribute();
    attribute = (attribute & 0xF0) | (foreground & 0x0F);
    if (foreground > 15) {
        attribute |= 0x80;
    }
    attribute = (attribute & 0x8F) | ((background & 0x07) << 4);
    m.setTextAttribute(attribute);
}

void clearScreen() {
    platform::machine().clearConsole();
}

void moveCursor(int column, int row) {
    platform::machine().moveCursor(column, row);
}

void pause(int milliseconds) {
    platform::machine().delay(milliseconds);
}

void hideCursor() {
    breakOff();
    platform::machine().setCursorType(0x20, 0x20);
}

void setCursorShape(CursorShape shape) {
    breakOff();
    detectDisplay();
    const int start = shape == CursorShape::Block ? 0 : CursorBase + 6;
    const int end = CursorBase + 7;
    CursorStartLine = start;
    CursorEndLine = end;
    platform::machine().setCursorType(start, end);
}

// The pointer passed in is overwritten, not freed, so it should own no image on entry.
void saveScreen(ScreenImage*& image) {
    breakOff();
    auto& m = platform::machine();
    ScreenImage* fresh = nullptr;
    if (m.freeHeap() >= static_cast<long>(sizeof(ScreenImage))) {
        fresh = m.allocateImage();
    }
    if (fresh == nullptr) {
        // Any failure to get the memory ends the run through the heap-overflow stop.
        (heapOverflowHandler != nullptr ? heapOverflowHandler : defaultHeapOverflow)();
        // The stop never returns; should a handler return, end the run all the same.
        defaultHeapOverflow();
    }
    fresh->bytes = m.screen();
    image = fresh;
}

void restoreScreen(ScreenImage*& image) {
    breakOff();
    auto& m = platform::machine();
    if (image == nullptr) {
        return;
    }
    m.screen() = image->bytes;
    m.releaseImage(image);
    // Cleared so that a second call stops at the null test instead of releasing the image twice.
    image = nullptr;
}

// Only ASCII letters change; accented code page bytes such as 0xA4 stay as they are.
std::string upperCaseText(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::uint8_t upperKey(std::uint8_t code) {
    return (code >= 'a' && code <= 'z') ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

std::uint8_t readKey() {
    return platform::machine().readKey();
}

void setHeapOverflowHandler(HeapOverflowHandler handler) {
    heapOverflowHandler = handler;
}

std::uint8_t charAt(int column, int row) {
    return onScreen(column, row) ? platform::machine().screen()[offset(column, row)] : 0;
}

std::uint8_t attributeAt(int column, int row) {
    return onScreen(column, row) ? platform::machine().screen()[offset(column, row) + 1] : 0;
}

void setAttributeAt(int column, int row, std::uint8_t attribute) {
    if (onScreen(column, row)) {
        platform::machine().screen()[offset(column, row) + 1] = attribute;
    }
}

} // namespace toolkit
