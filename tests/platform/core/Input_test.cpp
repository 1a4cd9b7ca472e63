/*
 * Checks how Input turns raw key, axis, scroll and touch events into per-frame state. Key, scroll
 * and touch events collect between frames and beginFrame publishes them, so edges such as keyDown
 * last for exactly one frame. A page can also hold the keys, which hides them from ordinary
 * readers until it releases them.
 */
#include <gtest/gtest.h>

#include "platform/core/Input.h"

using namespace engine;

TEST(Input, KeyEdgesAndTapLastOneFrame) {
    Input in;
    in.setKey(Key::Space, true);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.key(Key::Space));
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.key(Key::Space));
    in.setKey(Key::Space, false);
    in.beginFrame();
    EXPECT_TRUE(in.keyUp(Key::Space));

    // A tap is a press and a release in one call, spread over two frames so that readers see both
    // edges.
    in.tapKey(Key::T);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::T));
    in.beginFrame();
    EXPECT_TRUE(in.keyUp(Key::T));
    EXPECT_FALSE(in.key(Key::T));

    // Two taps between the same frames are two presses.
    in.tapKey(Key::P);
    in.tapKey(Key::P);
    int presses = 0;
    // Six frames leave room for both presses and the release between them that makes the second
    // one a new edge.
    for (int f = 0; f < 6; ++f) {
        in.beginFrame();
        presses += in.keyDown(Key::P);
    }
    EXPECT_EQ(presses, 2);
}

TEST(Input, AxesComeFromDriverKeysOrGamepad) {
    Input in;
    in.setGamepadAxes(0.4f, -0.6f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.4f);
    // Keys win over the gamepad: Right gives the full 1 in place of 0.4, and S gives -1 in place
    // of -0.6.
    in.setKey(Key::Right, true);
    in.setKey(Key::S, true);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1.f);
    // Takes effect at once, without a beginFrame, and beats the S key still held.
    in.setAxisOverride("Vertical", 0.25f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.25f);
    EXPECT_FLOAT_EQ(in.axis("Sideways"), 0.f);
    in.addScroll(2);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 2.f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.f);
}

TEST(Input, ACoveringPageHoldsTheKeysAndAxesUntilItLetsGo) {
    Input in;
    int page = 0, older = 0;
    in.setGamepadAxes(0.5f, 0.f);
    // Holders are told apart by address alone, so any object that outlives its hold will do.
    in.holdKeys(&older);
    in.holdKeys(&page);
    in.setKey(Key::Back, true);
    in.setKey(Key::W, true);
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Back));
    EXPECT_FALSE(in.key(Key::W));
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.f);
    EXPECT_TRUE(in.heldKeyDown(&page, Key::Back));
    EXPECT_FALSE(in.heldKeyDown(&older, Key::Back));  // only the newest holder reads
    in.releaseKeys(&page);
    // The older holder is still there, so the keys stay hidden after the newer one lets go.
    EXPECT_FALSE(in.keyDown(Key::Back));
    in.releaseKeys(&older);
    // The press that closed the page is spent; what is still held reads as held.
    EXPECT_FALSE(in.keyDown(Key::Back));
    EXPECT_TRUE(in.key(Key::W));
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f);
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Back));
    in.setKey(Key::Back, false);
    in.beginFrame();
    in.setKey(Key::Back, true);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Back));
    in.releaseKeys(&page);  // letting go twice is harmless
    EXPECT_TRUE(in.keyDown(Key::Back));
}

TEST(Input, TouchPhasesRunBeganMovedStationaryEnded) {
    Input in;
    in.touchBegin(3, {10, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.touchMove(3, {15, 10});
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The delta counts from the last published position: 15 - 10 = 5.
    EXPECT_EQ(in.touches()[0].deltaPosition, glm::vec2(5, 0));
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    // The last argument marks a cancelled touch, which is still listed for one frame so that
    // readers can react to it.
    in.touchEnd(3, {15, 10}, true);
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Cancelled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);

    in.setMultiTouchEnabled(false);
    in.touchBegin(1, {0, 0});
    // With multi-touch off, a second finger is ignored while the first is down.
    in.touchBegin(2, {5, 5});
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 1);
}
