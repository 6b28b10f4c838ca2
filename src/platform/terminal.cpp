#include "platform/terminal.hpp"

#include <cstdio>

namespace platform {

int runOnTerminal(int /*argc*/, char** /*argv*/, const ProgramInfo& info,
                  const std::function<void()>& /*program*/) {
    std::fprintf(stderr, "%s: this build has no terminal backend yet\n", info.name);
    return 1;
}

} // namespace platform
