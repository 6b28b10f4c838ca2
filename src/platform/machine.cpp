#include "platform/platform.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Platform* bound = nullptr;
}

Platform& machine() {
    if (bound == nullptr) {
        std::fputs("internal error: no machine bound\n", stderr);
        std::abort();
    }
    return *bound;
}

void bindMachine(Platform* platform) {
    bound = platform;
}

bool machineBound() {
    return bound != nullptr;
}

} // namespace platform
