#include "platform/browser_keys.hpp"

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"

namespace platform {

namespace {

constexpr KeyCodes none() {
    return {};
}
constexpr KeyCodes one(std::uint8_t c) {
    return {1, {c, 0}};
}
constexpr KeyCodes two(std::uint8_t a, std::uint8_t b) {
    return {2, {a, b}};
}

// The one code point of a key value that is a character, or -1 (a name such as "Shift").
long soleCodePoint(std::string_view key) {
    Utf8Decoder decoder;
    long cp = -1;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const Utf8Decoder::Step step = decoder.feed(static_cast<std::uint8_t>(key[i]));
        if (step == Utf8Decoder::Step::Invalid || step == Utf8Decoder::Step::Broken) {
            return -1;
        }
        if (step == Utf8Decoder::Step::Done) {
            if (cp >= 0 || i + 1 != key.size()) {
                return -1;
            }
            cp = static_cast<long>(decoder.value());
        }
    }
    return cp;
}

} // namespace

KeyCodes browserKeyCodes(std::string_view key, unsigned modifiers) {
    const bool altGraph = (modifiers & browser::AltGraph) != 0;
    const bool alt = (modifiers & browser::Alt) != 0 && !altGraph;
    const bool ctrl = (modifiers & browser::Ctrl) != 0 && !altGraph;
    const bool shift = (modifiers & browser::Shift) != 0;
    if ((modifiers & browser::Meta) != 0) {
        return none();
    }
    for (std::size_t k = 0; k < NamedKeyCount; ++k) {
        if (NamedKeyNames[k] == key) {
            const NamedKeyScans& s = NamedKeyTable[k];
            const std::uint8_t scan = alt ? s.alt : ctrl ? s.ctrl : shift ? s.shift : s.plain;
            return scan != 0 ? two(0, scan) : none();
        }
    }
    // The keys with a control code; Alt sends Esc first, as a terminal's Meta does.
    const auto withAlt = [&](std::uint8_t c) { return alt ? two(key::Esc, c) : one(c); };
    if (key == "Enter") {
        return withAlt(key::Enter);
    }
    if (key == "Backspace") {
        return withAlt(key::Backspace);
    }
    if (key == "Escape") {
        return withAlt(key::Esc);
    }
    if (key == "Tab") {
        if (ctrl) {
            return none(); // the browser's tab switch
        }
        return shift ? two(0, scan::ShiftTab) : withAlt(key::Tab);
    }
    const long cp = soleCodePoint(key);
    if (cp < 0) {
        return none(); // Shift, Dead, Process and the other keys without a character
    }
    if (alt != ctrl) {
        // Alt with a character is its DOS scan code; Ctrl with one is the browser's.
        const std::uint8_t scan = alt && cp < 0x80 ? altScanOf(static_cast<std::uint8_t>(cp)) : 0;
        return scan != 0 ? two(0, scan) : none();
    }
    const int byte = cp437FromUnicode(static_cast<char32_t>(cp));
    return byte >= 0x20 && byte != 0x7F ? one(static_cast<std::uint8_t>(byte)) : none();
}

} // namespace platform
