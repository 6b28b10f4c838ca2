#include "platform/mouse_latch.hpp"

#include <gtest/gtest.h>

using platform::MouseLatch;
using platform::MouseState;

namespace {

bool same(const MouseState& a, const MouseState& b) {
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

} // namespace

// A press and its release between two looks: the first look sees the press, the next the
// release; what came after the press waits until then, and latest() already tells it.
TEST(MouseLatch, AQuickClickIsSeenAsAPressThenARelease) {
    MouseLatch latch;
    latch.reset();
    EXPECT_TRUE(same(latch.look(), MouseState{320, 96, 0})); // the centre
    EXPECT_FALSE(latch.takeChanged());

    latch.report({8, 8, 1});  // pressed
    latch.report({16, 8, 1}); // moved, held
    latch.report({16, 8, 0}); // released
    EXPECT_EQ(latch.waiting(), 2U);
    EXPECT_TRUE(same(latch.latest(), MouseState{16, 8, 0}));
    EXPECT_TRUE(latch.takeChanged());
    EXPECT_FALSE(latch.takeChanged());
    EXPECT_TRUE(same(latch.look(), MouseState{8, 8, 1}));
    EXPECT_TRUE(same(latch.look(), MouseState{16, 8, 0}));
    EXPECT_EQ(latch.waiting(), 0U);

    // Hidden: the buttons are up and nothing waits; the place stays.
    latch.report({24, 0, 0});
    latch.report({24, 0, 1});
    latch.report({24, 0, 0});
    latch.hide();
    EXPECT_EQ(latch.waiting(), 0U);
    EXPECT_TRUE(same(latch.latest(), MouseState{24, 0, 0}));
    EXPECT_TRUE(same(latch.look(), MouseState{24, 0, 0}));
}
