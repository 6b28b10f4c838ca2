// Code page 437: the character set of the screen. Screen texts are written in the source as
// UTF-8 literals with the _cp suffix and turned into code page 437 bytes at compile time; a
// literal with a character that code page 437 lacks does not compile.
#pragma once

#include "platform/utf8.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of each code page 437 byte (0x01-0x1F and 0x7F are the PC glyphs).
// Byte 0x00 maps to U+0000; it is drawn as a blank.
inline constexpr std::array<char32_t, 256> Cp437ToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The glyph a screen cell shows for a byte: 0x00 and 0xFF are blanks.
constexpr char32_t glyphOf(std::uint8_t byte) {
    if (byte == 0x00 || byte == 0xFF) {
        return U' ';
    }
    return Cp437ToUnicode[byte];
}

// The code page 437 byte of a code point, or -1 when code page 437 lacks it. ASCII maps to
// itself (control codes included), everything else through the table.
constexpr int cp437FromUnicode(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<int>(cp);
    }
    for (int b = 1; b < 256; ++b) {
        if ((b < 0x20 || b >= 0x7F) && Cp437ToUnicode[static_cast<std::size_t>(b)] == cp) {
            return b;
        }
    }
    return -1;
}

// UTF-8 of a code page 437 text, each byte as its glyph.
std::string cp437ToUtf8(std::string_view text);

namespace detail {

template <std::size_t N> struct Utf8Source {
    char chars[N]{};
    consteval Utf8Source(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            chars[i] = s[i];
        }
    }
};

// Deliberately not constexpr: a compile-time conversion that reaches one of these stops being
// a constant expression, so the build fails there and the compiler names the reason.
inline void malformedUtf8InScreenText() {}
inline void characterNotInCodePage437() {}

// The code points of the literal (without its terminating zero); malformed UTF-8 makes
// the evaluation non-constant, which fails the build.
template <std::size_t N> constexpr std::size_t convertedLength(const char (&s)[N]) {
    std::size_t count = 0;
    Utf8Decoder d;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        switch (d.feed(static_cast<std::uint8_t>(s[i]))) {
        case Utf8Decoder::Step::Done:
            ++count;
            break;
        case Utf8Decoder::Step::More:
            break;
        default:
            malformedUtf8InScreenText();
        }
    }
    if (d.pending()) {
        malformedUtf8InScreenText();
    }
    return count;
}

// The next code point of the literal from byte i on (the text is well formed: the length
// above was computed).
template <std::size_t N> constexpr char32_t decodeAt(const char (&s)[N], std::size_t& i) {
    Utf8Decoder d;
    while (d.feed(static_cast<std::uint8_t>(s[i++])) != Utf8Decoder::Step::Done) {
    }
    return d.value();
}

} // namespace detail

// A code page 437 text made at compile time.
template <std::size_t N> struct Cp437Literal {
    char bytes[N + 1]{};
    constexpr std::string_view view() const { return {bytes, N}; }
    constexpr operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }
    // The text as a string. Write "..."_cp.str(), not std::string("..."_cp): clang 14 crashes
    // on a literal that goes straight into std::string's string_view constructor.
    std::string str() const { return std::string(bytes, N); }
    constexpr std::size_t size() const { return N; }
};

template <detail::Utf8Source S> consteval auto operator""_cp() {
    constexpr std::size_t n = detail::convertedLength(S.chars);
    Cp437Literal<n> out{};
    std::size_t i = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const char32_t cp = detail::decodeAt(S.chars, i);
        const int b = cp437FromUnicode(cp);
        if (b < 0) {
            detail::characterNotInCodePage437();
        }
        out.bytes[k] = static_cast<char>(static_cast<unsigned char>(b));
    }
    return out;
}

// A code page 437 text with static storage, for constant tables: Cp<"Dirección">.
template <detail::Utf8Source S> inline constexpr auto Cp437Text = operator""_cp<S>();
template <detail::Utf8Source S> inline constexpr std::string_view Cp = Cp437Text<S>.view();

} // namespace platform
