#include "model/convert.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(RealPower, WholeExponentsAndTheDegenerateOnes) {
    EXPECT_EQ(model::realPower(2, 0), 1.0);
    EXPECT_EQ(model::realPower(2, 1), 2.0);
    EXPECT_EQ(model::realPower(16, 3), 4096.0);
    EXPECT_EQ(model::realPower(10, 9), 1e9);
    EXPECT_EQ(model::realPower(10, 2.9), 100.0); // the exponent is truncated
    EXPECT_EQ(model::realPower(3, -4), 3.0);     // below 2: the base itself
    EXPECT_EQ(model::realPower(3, 0.5), 3.0);
    EXPECT_EQ(model::realPower(5, std::nan("")), 5.0);
    // Exponents beyond the 32-bit range neither hang nor misbehave.
    EXPECT_TRUE(std::isinf(model::realPower(2, 1e300)));
    EXPECT_EQ(model::realPower(1, 1e12), 1.0);
    EXPECT_EQ(model::realPower(7, -1e300), 7.0);
}

TEST(BinToDec, FirstFourCharactersOnly) {
    struct Case {
        const char* text;
        bool failed;
        const char* value;
    } cases[] = {
        {"1111", false, "15"}, {"0000", false, "0"}, {"01101", false, "6"}, {"1000", false, "8"},
        {"0011x", false, "3"}, {"1021", true, ""},   {"111", true, ""},     {"", true, ""},
        {" 101", true, ""},    {"0102", true, ""},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> value = model::binToDec(c.text);
        EXPECT_EQ(!value, c.failed) << c.text;
        EXPECT_EQ(value.value_or(""), c.value) << c.text;
    }
}

TEST(NibbleToBin, LowFourBitsMostSignificantFirst) {
    EXPECT_EQ(model::nibbleToBin(5), "0101");
    EXPECT_EQ(model::nibbleToBin(0), "0000");
    EXPECT_EQ(model::nibbleToBin(26), "1010");
    EXPECT_EQ(model::nibbleToBin(15), "1111");
    EXPECT_EQ(model::nibbleToBin(8), "1000");
    EXPECT_EQ(model::nibbleToBin(-1), "1111");
}

TEST(Conversions, BothDirections) {
    enum Dir { Hex2Dec, Dec2Hex };
    struct Case {
        Dir dir;
        std::string text;
        bool ok;
        const char* result; // for a bad text: nothing
    } cases[] = {
        {Hex2Dec, "FFF", true, "4095"},
        {Hex2Dec, "C303", true, "49923"},
        {Hex2Dec, "0", true, "0"},
        {Hex2Dec, "", true, "0"},
        {Hex2Dec, "00A", true, "10"},
        {Hex2Dec, "1 2", true, "258"}, // a blank is a zero in its place
        {Hex2Dec, "1:2", true, "258"}, // so is a character between '9' and 'A'
        {Hex2Dec, "-1", true, "1"},
        {Hex2Dec, "7FFFFFFF", true, "2147483647"},
        {Hex2Dec, "FFFFFFFF", true, "4294967295"}, // past 32 bits, still exact
        {Hex2Dec, "2540BE3FF", true, "9999999999"},
        {Hex2Dec, "2540BE400", false, ""}, // eleven digits do not fit the result
        {Hex2Dec, std::string(300, 'F'), false, ""},
        {Hex2Dec, std::string(300, '0') + "1F", true, "31"},
        {Hex2Dec, "0fff", false, ""}, // lower case sorts after 'F'
        {Hex2Dec, "G", false, ""},
        {Hex2Dec, "\x82", false, ""}, // a code page 437 letter
        {Dec2Hex, "4095", true, "FFF"},
        {Dec2Hex, "255", true, "FF"},
        {Dec2Hex, "0", true, "0"},
        {Dec2Hex, "", true, "0"},
        {Dec2Hex, "49923", true, "C303"},
        {Dec2Hex, "1 5", true, "69"},
        {Dec2Hex, "2147483648", true, "80000000"},
        {Dec2Hex, "1099511627775", true, "FFFFFFFFFF"},
        {Dec2Hex, "1099511627776", false, ""},
        {Dec2Hex, std::string(255, '9'), false, ""},
        {Dec2Hex, "12A", false, ""}, // hexadecimal digits are bad in decimal
        {Dec2Hex, "9/", true, "5A"}, // '/' sorts below '0': a zero in its place
        {Dec2Hex, "1:", false, ""},  // ':' sorts after '9'
        {Dec2Hex, "-5", true, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const std::optional<std::string> result =
            c.dir == Hex2Dec ? model::hexToDec(c.text) : model::decToHex(c.text);
        EXPECT_EQ(result.has_value(), c.ok);
        EXPECT_EQ(result.value_or(""), c.result);
    }
}

} // namespace
