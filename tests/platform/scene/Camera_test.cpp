/*
 * Checks which camera counts as the main one as depth, enabled state, the isMain flag and object
 * activity change. The steps build on one another, so their order matters.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"

using namespace engine;

TEST(CameraMain, PicksTheEnabledMainCameraWithTheLowestDepth) {
    Engine e;
    EXPECT_EQ(Camera::main(e), nullptr);
    auto& a = e.createObject("A").addComponent<Camera>();
    auto& b = e.createObject("B").addComponent<Camera>();
    a.depth = 2;
    b.depth = 1;
    EXPECT_EQ(Camera::main(e), &b);
    b.setEnabled(false);
    EXPECT_EQ(Camera::main(e), &a);
    b.setEnabled(true);
    // b still has the lower depth, 1 against 2, but the flag ranks before depth, so a wins.
    b.isMain = false;
    EXPECT_EQ(Camera::main(e), &a);
    a.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(e), &b);  // any enabled camera beats none
    e.destroyNow(b.gameObject());
    EXPECT_EQ(Camera::main(e), nullptr);
    // Cameras of another engine do not count.
    Engine other;
    other.createObject("C").addComponent<Camera>();
    EXPECT_EQ(Camera::main(e), nullptr);
}
