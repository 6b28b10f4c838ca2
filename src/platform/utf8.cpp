/*
 * Encodes by picking the sequence length from the code point's size, and decodes by feeding a
 * Utf8Decoder that lives for one call, so a sequence cut off at the end of the text yields
 * nothing.
 */
#include "platform/utf8.hpp"

namespace platform {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+2588 gives E2 96 88: its top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    Utf8Decoder d;
    for (std::size_t i = 0; i < text.size();) {
        switch (d.feed(static_cast<std::uint8_t>(text[i]))) {
        case Utf8Decoder::Step::Done:
            out.push_back(d.value());
            ++i;
            break;
        case Utf8Decoder::Step::Broken:
            // No ++i: feed() has reset itself, so the same byte cannot break twice. C3 41 yields
            // just U+0041.
            break; // the byte starts afresh
        default:
            ++i;
            break;
        }
    }
    return out;
}

} // namespace platform
