// The object-code calculator's program body: start to end (it ends through the fatal stop).
#pragma once

namespace sxcalc {
[[noreturn]] void runCalculator();
}
