// libFuzzer target: the fuzz input becomes a key stream for one program on the headless
// machine (SX_FUZZ_ASSEMBLER selects sxasm, otherwise sxcalc). Any failed check aborts.
#include "stress/stress_harness.hpp"

#ifdef SX_FUZZ_ASSEMBLER
#include "asm/assembler.hpp"
#else
#include "calc/calculator.hpp"
#endif

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef SX_FUZZ_ASSEMBLER
    const auto program = stress::Program::Assembler;
    const std::function<void()> body = [] { sxasm::runAssembler(); };
#else
    const auto program = stress::Program::Calculator;
    const std::function<void()> body = [] { sxcalc::runCalculator(); };
#endif
    if (size > 4096) {
        return 0;
    }
    const auto out = stress::runChecked(body, stress::streamFromBytes(program, data, size));
    if (!out.ok) {
        std::fprintf(stderr, "check failed: %s\n", out.failure.c_str());
        std::abort();
    }
    return 0;
}
