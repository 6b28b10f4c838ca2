// What the page gives the web machine: the functions of web/js/module.js that a WebAssembly
// build imports from the module "sx". The page reads screen memory and the other blocks straight
// from the module's memory at the addresses passed here.
//
// sx_wait is the one import that blocks: the page suspends the module inside it (asyncify)
// and resumes it when its moment has come. Every other import returns at once.
#pragma once

#include "platform/web/abi.hpp"

#include <cstdint>

#define SX_PAGE_IMPORT(name) __attribute__((import_module("sx"), import_name(#name)))

extern "C" {

// Handed over once at the start of a run: the suspension buffer of asyncify (its first two
// words are its start and end), the code page 437 table (256 code points) and the 16 colours
// (VgaPalette, 0xRRGGBB).
SX_PAGE_IMPORT(init)
void sx_init(void* suspendBuffer, const char32_t* cp437, const std::uint32_t* palette);
// Microseconds of the page's steady clock (performance.now) since the page started.
SX_PAGE_IMPORT(now) double sx_now();
// Suspends until the moment until (of sx_now; infinity: none) has come, or, when input is
// non-zero, until a key or a mouse change is waiting. Returns at once when that is so already.
SX_PAGE_IMPORT(wait) void sx_wait(double until, int input);
// The next key code typed (extended keys come as 0 and then their scan code), or -1.
SX_PAGE_IMPORT(key) int sx_key();
// The next mouse change as the driver reports it (x 0..639, y 0..199, buttons), written to
// out[0..MouseReportInts - 1]; 0 when there is none.
SX_PAGE_IMPORT(mouse) int sx_mouse(std::int32_t* out);
// The screen to draw at the next animation frame: 4000 bytes of cells, the cursor type as the
// program set it (scan lines start..end, bit 5 of start hides it) and place, whether the mouse
// pointer shows (the page reports mouse changes only then), and the scan lines firstLine..
// lastLine of the 16-line cell that the VGA draws for that type (none when first > last).
SX_PAGE_IMPORT(present)
void sx_present(const std::uint8_t* screen, int cursorStart, int cursorEnd, int column, int row,
                int mouseShown, int firstLine, int lastLine);
// The speaker: a tone of hertz (0: silence) from the moment at (of sx_now) on.
SX_PAGE_IMPORT(tone) void sx_tone(int hertz, double at);
// The console rang its bell.
SX_PAGE_IMPORT(bell) void sx_bell();
// The local date and time of the page (PageTime, abi.hpp).
SX_PAGE_IMPORT(local_time) void sx_local_time(PageTime* out);
// The end of a run: the console's last lines (UTF-8) for the page to show, and the exit
// code. Never returns.
SX_PAGE_IMPORT(exit) void sx_exit(int code, const char* text, int length);

// What the module gives the page: the codes of a browser key event (browser_keys.hpp). The
// page writes the event's key value (UTF-8, at most KeyTextSize bytes) at sx_key_text() and
// asks sx_key_codes for its codes: their count, then the first code in bits 8-15 and the
// second in bits 16-23. The page may ask while the module is suspended in sx_wait.
#define SX_PAGE_EXPORT(name) __attribute__((export_name(#name)))
SX_PAGE_EXPORT(sx_key_text) char* sx_key_text();
SX_PAGE_EXPORT(sx_key_codes) int sx_key_codes(int length, int modifiers);
}
