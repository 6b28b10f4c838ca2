// A test fixture with a fresh headless machine bound for the whole test.
#pragma once

#include "platform/headless/headless.hpp"
#include "support/screen_assert.hpp"

#include <gtest/gtest.h>

namespace testsupport {

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::bindMachine(&m); }
    void TearDown() override { platform::bindMachine(nullptr); }

    const platform::ScreenMemory& screen() { return m.screen(); }
    // Runs code that may end the run; gives the exit code, or -1 when it returned.
    int runToExit(const std::function<void()>& body) {
        try {
            body();
        } catch (const platform::ExitRequest& request) {
            return request.code;
        }
        return -1;
    }

    platform::HeadlessMachine m;
};

} // namespace testsupport
