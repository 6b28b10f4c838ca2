// libFuzzer target: the fuzz input becomes a key stream for one program on the headless
// machine (SX_FUZZ_PROGRAM names it, as the table of programs does: "sxasm", "sxcalc", ...).
// Any failed check aborts.
#include "stress/stress_harness.hpp"
#include "support/programs.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const testsupport::ProgramEntry* Fuzzed = testsupport::findProgram(SX_FUZZ_PROGRAM);
static_assert(Fuzzed != nullptr, "SX_FUZZ_PROGRAM names no program of testsupport::Programs");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;
    }
    const auto out =
        stress::runChecked(Fuzzed->body, stress::streamFromBytes(Fuzzed->program, data, size));
    if (!out.ok) {
        std::fprintf(stderr, "check failed: %s\n", out.failure.c_str());
        std::abort();
    }
    return 0;
}
