#include "platform/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

using platform::decodeUtf8;

TEST(Utf8, DecodesWellFormedTextAndLeavesOutWhatIsMalformed) {
    const struct {
        std::string text;
        std::u32string codePoints;
    } cases[] = {
        {"año ░", U"año ░"},
        {"\xf0\x9f\x98\x80!", U"\U0001F600!"},
        {"\xc3"
         "a",
         U"a"}, // cut short: the byte that cut it starts afresh
        {"\xe2\x96"
         "\xc3\xb1",
         U"ñ"},
        {"\x80\xbf"
         "a\xff",
         U"a"},            // stray continuations, a byte no sequence starts with
        {"\xc0\xaf", U""}, // overlong lead bytes start nothing
        {"\xc3", U""},     // unfinished at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8(c.text), c.codePoints) << c.text;
    }
}

TEST(Utf8, EncodingRoundTripsEveryLength) {
    for (const char32_t cp : {U'a', U'ñ', U'░', U'\U0001F600'}) {
        std::string out;
        platform::appendUtf8(out, cp);
        EXPECT_EQ(out.size(), platform::utf8Length(cp));
        EXPECT_EQ(decodeUtf8(out), std::u32string(1, cp));
    }
}
