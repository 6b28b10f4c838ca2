// The table of programs against what names the programs elsewhere: src/layers.txt, the
// build's list (SX_PROGRAMS) and the files each program has by its name. A program added in
// src/layers.txt and missing from the table, or missing one of those files, fails here; the
// harnesses take their programs from the table, so none of them can miss one.
#include "support/programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ProgramEntry;
using testsupport::Programs;

std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(SX_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& relative) {
    return std::filesystem::exists(std::filesystem::path(SX_SOURCE_DIR) / relative);
}

// The folders of the "program" lines of src/layers.txt, in their order.
std::vector<std::string> programsOfTheLayers() {
    std::istringstream lines(fileText("src/layers.txt"));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        std::string folder;
        if (words >> kind >> folder && kind == "program") {
            out.push_back(folder);
        }
    }
    return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, separator);) {
        out.push_back(item);
    }
    return out;
}

TEST(Programs, TheTableHoldsEveryProgram) {
    const std::vector<std::string> layers = programsOfTheLayers();
    ASSERT_FALSE(layers.empty()) << "no program line in src/layers.txt";
    std::vector<std::string> folders;
    std::vector<std::string> names;
    std::set<model::Program> programs;
    for (const ProgramEntry& entry : Programs) {
        folders.emplace_back(entry.folder);
        names.emplace_back(entry.name);
        EXPECT_EQ(entry.name, "sx" + std::string(entry.folder));
        EXPECT_TRUE(programs.insert(entry.program).second) << entry.name << ": a second entry";
        EXPECT_NE(entry.body, nullptr) << entry.name;
        EXPECT_EQ(testsupport::findProgram(entry.folder), &entry);
        EXPECT_EQ(testsupport::findProgram(entry.name), &entry);
        EXPECT_EQ(&testsupport::programEntry(entry.program), &entry);
    }
    EXPECT_EQ(folders, layers) << "testsupport::Programs against the programs of src/layers.txt";
    EXPECT_EQ(names, split(SX_BUILT_PROGRAMS, ',')) << "against the sx_program()s of the build";
    EXPECT_EQ(testsupport::findProgram("sxnone"), nullptr);
}

// The files docs/development.md ("Adding a program") names as found by the program's name.
TEST(Programs, EachHasTheFilesFoundByItsName) {
    const std::string index = fileText("web/index.html");
    const std::string manifest = fileText("web/manifest.webmanifest");
    const std::string installed = fileText("tests/install/installed-files.txt");
    const std::string tests = fileText("tests/CMakeLists.txt");
    for (const ProgramEntry& entry : Programs) {
        SCOPED_TRACE(std::string(entry.name));
        const std::string name(entry.name);
        const std::string folder(entry.folder);
        for (const std::string& file :
             {"man/" + name + ".1", "man/es/" + name + ".1", "packaging/" + name + ".desktop",
              "web/" + name + ".page", "src/" + folder + "/main.cpp",
              "src/" + folder + "/main_web.cpp"}) {
            EXPECT_TRUE(exists(file)) << file;
        }
        EXPECT_NE(index.find("href=\"" + name + ".html\""), std::string::npos) << "web/index.html";
        EXPECT_NE(manifest.find("\"url\": \"" + name + ".html\""), std::string::npos)
            << "the shortcuts of web/manifest.webmanifest";
        EXPECT_NE(installed.find("bin/" + name + "\n"), std::string::npos)
            << "tests/install/installed-files.txt";
        EXPECT_NE(tests.find("sx_tests(" + folder + "\n"), std::string::npos)
            << "its unit tests in tests/CMakeLists.txt";
        EXPECT_NE(tests.find("sx_program_terminal_test(test_" + folder + "_terminal " + name),
                  std::string::npos)
            << "its end-to-end test in tests/CMakeLists.txt";
        EXPECT_TRUE(exists("tests/golden/screens/" + folder)) << "its golden screens";
    }
}

} // namespace
