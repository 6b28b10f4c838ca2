// Every program, once, for the harnesses that run each of them on the headless machine: the
// stress runs and the fuzz targets, the golden screens, the browser tests' headless runs. A
// harness iterates this table or looks a program up in it, never names a program itself; a
// program of src/layers.txt missing here fails Programs.TheTableHoldsEveryProgram.
#pragma once

#include "asm/assembler.hpp"
#include "calc/calculator.hpp"
#include "model/program.hpp"

#include <array>
#include <stdexcept>
#include <string_view>

namespace testsupport {

struct ProgramEntry {
    std::string_view folder; // its folder under src, as src/layers.txt names it: "asm"
    std::string_view name;   // its executable and its page: "sxasm"
    model::Program program;  // what the shared layers are told runs
    void (*body)();          // the whole run, up to its exit
};

inline constexpr std::array Programs = {
    ProgramEntry{"asm", "sxasm", model::Program::Assembler, sxasm::runAssembler},
    ProgramEntry{"calc", "sxcalc", model::Program::Calculator, sxcalc::runCalculator},
};

// The entry of a folder or executable name ("asm" or "sxasm"); nullptr for no program.
constexpr const ProgramEntry* findProgram(std::string_view name) {
    for (const ProgramEntry& entry : Programs) {
        if (entry.folder == name || entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// The entry of a program; a program without one is a fault of the table.
constexpr const ProgramEntry& programEntry(model::Program program) {
    for (const ProgramEntry& entry : Programs) {
        if (entry.program == program) {
            return entry;
        }
    }
    throw std::logic_error("a model::Program without an entry in testsupport::Programs");
}

} // namespace testsupport
