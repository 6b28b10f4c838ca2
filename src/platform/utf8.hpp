// UTF-8, the one decoder and encoder of the code base: the _cp literals decode their source
// text with it at compile time, the terminal's key decoder byte by byte as keys arrive, the
// screen writer its own notice texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Decodes one byte at a time. Lead bytes C2-F4 start a sequence, continuation bytes
// (80-BF) carry it on; anything else is malformed.
class Utf8Decoder {
  public:
    enum class Step {
        Done,    // value() is the code point the byte completed (an ASCII byte completes itself)
        More,    // a sequence goes on: feed the next byte
        Invalid, // the byte starts no sequence (a stray continuation, C0, C1, F5-FF): dropped
        Broken,  // the byte cut the sequence before it short: that is dropped, and the byte
                 // was not taken (feed it again, now from the start)
    };

    constexpr Step feed(std::uint8_t b) {
        if (need_ == 0) {
            if (b < 0x80) {
                value_ = b;
                return Step::Done;
            }
            if (b >= 0xC2 && b <= 0xDF) {
                need_ = 1;
                value_ = b & 0x1FU;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need_ = 2;
                value_ = b & 0x0FU;
            } else if (b >= 0xF0 && b <= 0xF4) {
                need_ = 3;
                value_ = b & 0x07U;
            } else {
                return Step::Invalid;
            }
            return Step::More;
        }
        if ((b & 0xC0) != 0x80) {
            need_ = 0;
            return Step::Broken;
        }
        value_ = (value_ << 6) | (b & 0x3FU);
        return --need_ == 0 ? Step::Done : Step::More;
    }
    // Inside a sequence.
    constexpr bool pending() const { return need_ != 0; }
    constexpr void reset() { need_ = 0; }
    constexpr char32_t value() const { return value_; }

  private:
    char32_t value_ = 0;
    int need_ = 0;
};

// Bytes of the UTF-8 form of a code point.
constexpr std::size_t utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

// The code points of a UTF-8 text; malformed bytes are left out.
std::u32string decodeUtf8(std::string_view text);

} // namespace platform
