// The line assembler's program body: start to end (it ends through the fatal stop).
#pragma once

namespace sxasm {
[[noreturn]] void runAssembler();
}
