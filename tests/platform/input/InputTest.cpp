// Fingers and the primary pointer as the front ends feed them between frames.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

using cp::TouchPhase;

TEST(Input, ATapShorterThanAFrameIsSeenDownThenLiftedInTheNextFrame) {
    cp::Input in;
    // Down and up before any frame saw the finger (a quick tap while a frame was slow).
    in.PointerDown(1, {100, 50});
    in.PointerUp(1, {102, 50});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    in.EndFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[0].position.x, 102.0f);
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    // The next tap is a new primary finger.
    in.PointerDown(2, {10, 10});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
}

TEST(Input, AFingerLiftedAfterAFrameSawItEndsAtOnce) {
    cp::Input in;
    in.PointerDown(1, {100, 50});
    in.EndFrame();
    in.PointerUp(1, {100, 50});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, LettingGoOfEverythingCancelsATapWaitingToLift) {
    cp::Input in;
    in.PointerDown(0, {5, 5});
    in.PointerUp(0, {5, 5});
    in.ReleaseAll();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Canceled);
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

}  // namespace
