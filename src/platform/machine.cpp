#include "platform/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {
Platform* bound = nullptr;
QuitHandler quitHandler;
} // namespace

void setQuitHandler(QuitHandler handler) {
    quitHandler = std::move(handler);
}

void quitRun() {
    if (quitHandler) {
        quitHandler();
    }
    machine().exit(0);
    std::abort(); // not reached: exit never returns (the compiler cannot tell through the call)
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
