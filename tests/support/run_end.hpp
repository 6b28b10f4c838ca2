// How every whole-program run must end: through the fatal stop.
#pragma once

#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testsupport {

// Exit code 0, the console output ending in the closing line and "Tiempo Transcurrido: "
// with an hh:mm:ss.cc time, the console back in its start-up state with the cursor shown,
// every screen image given back and every key of the script read.
inline ::testing::AssertionResult endedThroughFatalStop(platform::HeadlessMachine& m,
                                                        const platform::RunResult& result,
                                                        std::string_view closingLine) {
    if (!result.exited || result.exitCode != 0) {
        return ::testing::AssertionFailure() << "exit code " << result.exitCode;
    }
    const std::string& t = m.transcript();
    const std::string tail = std::string(closingLine) + "\nTiempo Transcurrido: ";
    const auto at = t.rfind(tail);
    if (at == std::string::npos || t.size() != at + tail.size() + 11) {
        return ::testing::AssertionFailure()
               << "the console does not end with the closing line and the elapsed time: " << t;
    }
    if (!m.cursorVisible() || m.textAttribute() != m.startupTextAttribute()) {
        return ::testing::AssertionFailure() << "the console is not back in its start-up state";
    }
    if (m.liveImages() != 0) {
        return ::testing::AssertionFailure() << m.liveImages() << " screen images left";
    }
    if (m.keysLeft() != 0) {
        return ::testing::AssertionFailure() << m.keysLeft() << " keys never read";
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
