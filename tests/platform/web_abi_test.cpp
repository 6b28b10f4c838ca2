// The page's copy of what it shares with the module (web/js/abi.js) against the C++ values:
// the modifier bits, the size of the key text, the order of the time fields (by their offsets
// in PageTime) and the size of a mouse report.
#include "platform/browser_keys.hpp"
#include "platform/web/abi.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string abiText() {
    std::ifstream in(std::string(SX_SOURCE_DIR) + "/web/js/abi.js");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between the brackets that follow "export const name = ".
std::string valueOf(const std::string& js, const std::string& name) {
    std::smatch m;
    const std::regex plain("export const " + name + " = ([0-9]+);");
    if (std::regex_search(js, m, plain)) {
        return m[1];
    }
    const std::regex frozen("export const " + name +
                            R"( = Object\.freeze\(([\[{][^\]}]*[\]}])\);)");
    return std::regex_search(js, m, frozen) ? std::string(m[1]) : std::string();
}

// The "name: number" pairs of an object literal.
std::map<std::string, unsigned> numbersOf(const std::string& object) {
    std::map<std::string, unsigned> out;
    const std::regex pair(R"(([A-Za-z]+)\s*:\s*([0-9]+))");
    for (auto it = std::sregex_iterator(object.begin(), object.end(), pair);
         it != std::sregex_iterator(); ++it) {
        out[(*it)[1]] = static_cast<unsigned>(std::stoul((*it)[2]));
    }
    return out;
}

// The quoted strings of an array literal, in their order.
std::vector<std::string> stringsOf(const std::string& array) {
    std::vector<std::string> out;
    const std::regex quoted(R"('([^']*)')");
    for (auto it = std::sregex_iterator(array.begin(), array.end(), quoted);
         it != std::sregex_iterator(); ++it) {
        out.push_back((*it)[1]);
    }
    return out;
}

} // namespace

TEST(WebAbi, ThePageAgreesWithTheModule) {
    namespace b = platform::browser;
    const std::string js = abiText();
    ASSERT_FALSE(js.empty()) << "web/js/abi.js not read";

    const std::map<std::string, unsigned> modifiers = {{"Shift", b::Shift},
                                                       {"Ctrl", b::Ctrl},
                                                       {"Alt", b::Alt},
                                                       {"AltGraph", b::AltGraph},
                                                       {"Meta", b::Meta}};
    EXPECT_EQ(numbersOf(valueOf(js, "Modifier")), modifiers);

    EXPECT_EQ(valueOf(js, "KeyTextSize"), std::to_string(platform::web::KeyTextSize));
    EXPECT_EQ(valueOf(js, "MouseReportInts"), std::to_string(platform::web::MouseReportInts));

    // Each field's place is its offset in the struct, so a field moved in PageTime shows here.
    std::vector<std::string> fields(sizeof(PageTime) / sizeof(std::int32_t));
    const auto place = [&](const char* name, std::size_t offset) {
        fields.at(offset / sizeof(std::int32_t)) = name;
    };
    place("year", offsetof(PageTime, year));
    place("month", offsetof(PageTime, month));
    place("day", offsetof(PageTime, day));
    place("dayOfWeek", offsetof(PageTime, dayOfWeek));
    place("hours", offsetof(PageTime, hours));
    place("minutes", offsetof(PageTime, minutes));
    place("seconds", offsetof(PageTime, seconds));
    place("hundredths", offsetof(PageTime, hundredths));
    place("milliseconds", offsetof(PageTime, milliseconds));
    EXPECT_EQ(stringsOf(valueOf(js, "PageTimeFields")), fields);
}
