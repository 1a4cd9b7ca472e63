/*
 * Checks how a canvas picks its scale and how widgets turn anchors, pivot, size and position into
 * rectangles, screen pixels and back. A shared fixture sets the screen size and builds one canvas;
 * the layout tests hang widgets on it and compare the results with numbers worked out by hand.
 * Later tests change a widget, its parent, the canvas mode or the camera and read the values again
 * at once, with no frame run in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

void expectNear(glm::vec2 got, glm::vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// root and canvas point at things made through e, so use them only while the fixture lives.
struct CanvasFixture {
    Engine e;
    GameObject* root;
    Canvas* canvas;
    explicit CanvasFixture(int w = 1280, int h = 720) {
        e.screen().width = w;
        e.screen().height = h;
        root = &e.createObject("Canvas");
        canvas = &root->addComponent<Canvas>();
        root->addComponent<RectTransform>();
    }
    // A null parent puts the widget straight under the canvas root. Equal anchorMin and anchorMax
    // tie it to a point and make sizeDelta its size; anchors that differ stretch it, and sizeDelta
    // is then added to the span between them.
    RectTransform& widget(const char* name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                          glm::vec2 pivot, glm::vec2 sizeDelta, glm::vec2 pos) {
        auto& o = e.createObject(name, parent ? parent : root);
        auto& rt = o.addComponent<RectTransform>();
        rt.setAnchors(anchorMin, anchorMax);
        rt.setPivot(pivot);
        rt.setSizeDelta(sizeDelta);
        rt.setAnchoredPosition(pos);
        return rt;
    }
};

}  // namespace

// The scale is the geometric mean of the width's ratio to 1280 and the height's ratio to 720. At
// 2560x720 these are 2 and 1, which gives sqrt(2), about 1.414, where a plain average would give
// 1.5.
TEST(CanvasScale, MatchesWidthAndHeightHalfway) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {
        {1280, 720, 1.f},
        {1920, 1080, 1.5f},
        {640, 360, 0.5f},
        {2560, 720, std::sqrt(2.f)},  // twice as wide, same height: the geometric middle
        {1280, 1440, std::sqrt(2.f)},
    };
    for (const Case& c : cases) {
        CanvasFixture f(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(f.canvas->scaleFactor(), c.scale, 1e-4f);
        expectNear(f.canvas->size(), glm::vec2(c.w, c.h) / c.scale);
    }
    CanvasFixture f;
    f.canvas->scaleMode = ScaleMode::ConstantPixelSize;
    f.canvas->constantScaleFactor = 2.f;
    EXPECT_FLOAT_EQ(f.canvas->scaleFactor(), 2.f);
    f.canvas->constantScaleFactor = -1.f;  // nonsense falls back to 1
    EXPECT_FLOAT_EQ(f.canvas->scaleFactor(), 1.f);
}

// The local rectangle starts at minus pivot times size, because its origin is the pivot. The
// stretched case spans the 1280x720 canvas, so its size is 1280 - 40 by 720 - 20, and half of that
// to the left and below gives (-620, -350).
TEST(RectTransformLayout, RectAndScreenCornersFollowAnchorsAndPivot) {
    struct Case {
        const char* name;
        glm::vec2 aMin, aMax, pivot, sizeDelta, pos;
        Rect rect;            // local, pivot at origin
        glm::vec2 screenMin;  // lower-left corner on a 1280x720 screen at scale 1
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {590, 335}},
        {"lower-right pivot at the lower-right corner", {1, 0}, {1, 0}, {1, 0}, {200, 100}, {-10, 10},
         {-200, 0, 200, 100}, {1070, 10}},
        {"top-left", {0, 1}, {0, 1}, {0, 1}, {80, 40}, {20, -20}, {0, -40, 80, 40}, {20, 660}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {-620, -350, 1240, 700},
         {20, 10}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 5}, {-640, 0, 1280, 60}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasFixture f;
        auto& rt = f.widget("W", nullptr, c.aMin, c.aMax, c.pivot, c.sizeDelta, c.pos);
        Rect r = rt.rect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
        EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
        EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
        EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
        auto corners = rt.screenCorners();
        expectNear(corners[0], c.screenMin);
        // Corner 0 is the lower left and corner 2 the upper right. The local size can be added to
        // pixels as it stands only because the scale here is 1.
        expectNear(corners[2], c.screenMin + c.rect.size());
        expectNear(rt.anchoredPosition(), c.pos);
    }
}

TEST(RectTransformLayout, NestedScaledAndTurnedWidgetsMapThroughEveryParent) {
    CanvasFixture f(1920, 1080);  // canvas scale 1.5
    auto& panel = f.widget("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {100, 0});
    panel.transform().setLocalScale({2, 2, 1});
    auto& child = f.widget("Child", &panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 5});
    // Child's origin: 5 units in from the panel's lower-left (-200,-100), doubled, from (100,0), times 1.5.
    glm::vec2 want = glm::vec2(960, 540) + 1.5f * (glm::vec2(100, 0) + 2.f * glm::vec2(-195, -95));
    expectNear(child.localToScreen({0, 0}), want);
    // Scales multiply on the way up: 10 units, doubled by the panel, times 1.5 for the canvas,
    // make 30 pixels.
    expectNear(child.screenRect().size(), {30, 30});

    panel.transform().setLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise
    glm::vec2 origin = panel.localToScreen({0, 0});
    expectNear(panel.localToScreen({10, 0}) - origin, {0, 30});
    glm::vec2 back;
    // The way back undoes both the turn and the combined scale of 3: 30 pixels to the left become
    // 10 units along local y.
    ASSERT_TRUE(panel.screenToLocal(origin + glm::vec2(-30, 0), back));
    expectNear(back, {0, 10});
}

TEST(RectTransformLayout, AnchoredPositionSurvivesAnchorAndParentChangesAndFollowsTransformMoves) {
    CanvasFixture f;
    auto& panel = f.widget("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0});
    auto& corner = f.widget("Corner", &panel.gameObject(), {1, 1}, {1, 1}, {1, 1}, {20, 20}, {-5, -5});
    // localPosition is measured from the parent's pivot, here its centre: half of 400 less the
    // margin of 5 is 195.
    EXPECT_FLOAT_EQ(corner.transform().localPosition().x, 195.f);  // the Transform mirrors the layout

    panel.setSizeDelta({600, 200});  // the corner keeps its margin from the grown parent's corner
    expectNear(corner.anchoredPosition(), {-5, -5});
    EXPECT_FLOAT_EQ(corner.transform().localPosition().x, 295.f);
    expectNear(corner.screenCorners()[2], {640 + 295, 360 + 95});

    // Keeping the offset makes the widget jump: its pivot goes from just inside the panel's upper
    // right to 5 units outside the lower left, at pixel (335, 255).
    corner.setAnchors({0, 0}, {0, 0});  // new reference point, same anchoredPosition
    expectNear(corner.anchoredPosition(), {-5, -5});
    expectNear(corner.screenCorners()[2], {640 - 300 - 5, 360 - 100 - 5});

    // Code that moves the Transform (a move tween, say) moves the widget.
    panel.transform().setLocalPosition({-403, 10, 0});
    expectNear(panel.anchoredPosition(), {-403, 10});
    expectNear(panel.screenCenter(), {640 - 403, 370});
    panel.setAnchoredPositionX(-617);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, -617.f);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, 10.f);

    // Before this call the 600x200 panel spans x from -917 to -317 and y from -90 to 110. Holding
    // the upper right and moving the lower left to (-700, -100) leaves 383 by 210.
    panel.setOffsetMin({-700, -100});  // the lower-left edge moves, the upper-right stays
    expectNear(panel.offsetMax(), {-617 + 300, 110});
    expectNear(panel.rect().size(), {-317 + 700, 210});
}

TEST(RectTransformConversion, LowerRightPivotStickLayout) {
    // The on-screen stick: pivot at the lower-right corner, so the rectangle's
    // centre is (-w/2, h/2) locally; on a scaled canvas the same point maps the same.
    for (int scaleCase = 0; scaleCase < 2; ++scaleCase) {
        SCOPED_TRACE(scaleCase ? "1920x1080 (scale 1.5)" : "1280x720");
        CanvasFixture f(scaleCase ? 1920 : 1280, scaleCase ? 1080 : 720);
        auto& bg = f.widget("Stick", nullptr, {1, 0}, {1, 0}, {1, 0}, {300, 200}, {-40, 40});
        glm::vec2 local;
        // Half of 300 to the left and half of 200 up from the lower-right pivot give (-150, 100);
        // the scale drops out, so both screens expect the same.
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(bg, bg.screenCenter(), nullptr, local));
        expectNear(local, {-150, 100});
        // Outside the rectangle converts too: one canvas unit right of the pivot.
        float s = f.canvas->scaleFactor();
        glm::vec2 pivotOnScreen = bg.localToScreen({0, 0});
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(bg, pivotOnScreen + glm::vec2(s * 50, 0),
                                                                      nullptr, local));
        expectNear(local, {50, 0});
        expectNear(pivotOnScreen, glm::vec2(f.e.screen().width, 0) + s * glm::vec2(-40, 40));
    }
}

TEST(RectTransformConversion, CameraCanvasNeedsALiveEventCamera) {
    CanvasFixture f;
    auto& camObj = f.e.createObject("Camera");
    auto& cam = camObj.addComponent<Camera>();
    f.canvas->renderMode = RenderMode::ScreenSpaceCamera;
    f.canvas->worldCamera = &cam;
    auto& rt = f.widget("W", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    // A start value that differs from the results expected below shows whether a failed call wrote
    // to the output.
    glm::vec2 local{7, 7};
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, {640, 360}, nullptr, local));
    EXPECT_EQ(local, glm::vec2(7, 7));  // untouched on failure
    EXPECT_EQ(f.canvas->eventCamera(), &cam);
    EXPECT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, {650, 360}, &cam, local));
    expectNear(local, {10, 0});
    // A disabled camera counts as none: worldCamera still points at it, yet the conversion fails,
    // and the canvas has no event camera and is not usable.
    cam.setEnabled(false);
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, {650, 360}, &cam, local));
    EXPECT_EQ(f.canvas->eventCamera(), nullptr);
    EXPECT_FALSE(f.canvas->usable());

    // An overlay ignores the camera; a widget outside any canvas never converts.
    f.canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    EXPECT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, {650, 360}, &cam, local));
    auto& loose = f.e.createObject("Loose").addComponent<RectTransform>();
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(loose, {0, 0}, nullptr, local));
    // Squashed to nothing: no inverse.
    rt.transform().setLocalScale({0, 0, 0});
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, {650, 360}, nullptr, local));
}
