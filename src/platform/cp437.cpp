/*
 * Turns code page 437 bytes into UTF-8, newlines and other control bytes becoming glyphs.
 */
#include "platform/cp437.hpp"

namespace platform {

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        appendUtf8(out, glyphOf(static_cast<std::uint8_t>(c)));
    }
    return out;
}

} // namespace platform
