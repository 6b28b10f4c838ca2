#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <string>

using platform::operator""_cp;

namespace {

// What iconv_open returns when it has no such converter: (iconv_t)-1, a number as a pointer.
iconv_t iconvFailed() {
    return reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr): iconv's own value
}

// What glibc's IBM437 converter makes of one byte, as a code point (0 when it refuses).
char32_t iconvGlyph(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    if (cd == iconvFailed()) {
        return 0;
    }
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) {
        return 0;
    }
    return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
}

} // namespace

TEST(Cp437, PrintableHalfMatchesGlibcIbm437) {
    iconv_t probe = iconv_open("UTF-32LE", "IBM437");
    ASSERT_NE(probe, iconvFailed()) << "glibc's IBM437 converter is missing";
    iconv_close(probe);
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F) {
            continue; // glibc keeps DEL as a control code; the PC shows a house
        }
        EXPECT_EQ(platform::Cp437ToUnicode[static_cast<std::size_t>(b)],
                  iconvGlyph(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
}

TEST(Cp437, ControlRangeShowsThePcGlyphs) {
    EXPECT_EQ(platform::glyphOf(0x01), U'☺');
    EXPECT_EQ(platform::glyphOf(0x07), U'•');
    EXPECT_EQ(platform::glyphOf(0x0D), U'♪');
    EXPECT_EQ(platform::glyphOf(0x1F), U'▼');
    EXPECT_EQ(platform::glyphOf(0x7F), U'⌂');
    EXPECT_EQ(platform::glyphOf(0x00), U' ');
    EXPECT_EQ(platform::glyphOf(0xFF), U' ');
}

TEST(Cp437, TableIsABijectionOnItsGlyphs) {
    for (int b = 1; b < 256; ++b) {
        const char32_t cp = platform::Cp437ToUnicode[static_cast<std::size_t>(b)];
        if (b < 0x20 || b == 0x7F) {
            // ASCII control codes convert to themselves, their glyphs to the byte.
            EXPECT_EQ(platform::cp437FromUnicode(cp), b);
            continue;
        }
        EXPECT_EQ(platform::cp437FromUnicode(cp), b) << "byte " << b;
    }
    EXPECT_EQ(platform::cp437FromUnicode(U'€'), -1);
    EXPECT_EQ(platform::cp437FromUnicode(U'Á'), -1);
}

TEST(Cp437, LiteralsConvertAtCompileTime) {
    constexpr auto dir = "Dirección"_cp;
    static_assert(dir.size() == 9);
    static_assert(static_cast<unsigned char>(dir.bytes[7]) == 0xA2);
    constexpr auto frame = "╔═╗▓"_cp;
    static_assert(static_cast<unsigned char>(frame.bytes[0]) == 0xC9);
    static_assert(static_cast<unsigned char>(frame.bytes[1]) == 0xCD);
    static_assert(static_cast<unsigned char>(frame.bytes[2]) == 0xBB);
    static_assert(static_cast<unsigned char>(frame.bytes[3]) == 0xB2);
    EXPECT_EQ("ñ"_cp.str(), std::string("\xA4"));
    EXPECT_EQ(platform::cp437ToUtf8("Versi\xA2n I"), "Versión I");
}
