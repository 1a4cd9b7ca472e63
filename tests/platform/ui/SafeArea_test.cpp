/*
 * Checks how a canvas fits screens of other shapes, how widgets keep inside the screen's insets,
 * and how far a button's touch area reaches. The fixture sets the screen's size, insets and dpi
 * before it makes the canvas. Insets go in as pixels, while safeRect answers in canvas units and
 * screenRect in pixels again, so the expected numbers pass through the scale factor.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

struct PhoneScreen {
    Engine e;
    GameObject* root;
    Canvas* canvas;
    // The insets run left, top, right, bottom. With the default dpi of 0 the minimum touch size is
    // 0 pixels, so a button is hit only where it is drawn.
    PhoneScreen(int w, int h, ScreenInsets insets = {}, float dpi = 0) {
        e.screen().width = w;
        e.screen().height = h;
        e.screen().safeArea = insets;
        e.screen().dpi = dpi;
        root = &e.createObject("Canvas");
        canvas = &addScreenCanvas(*root);
        root->addComponent<RectTransform>();
    }
    RectTransform& widget(const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
        auto& rt = e.createObject(name, &parent).addComponent<RectTransform>();
        rt.setAnchors(anchor, anchor);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        return rt;
    }
};

void expectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 0.01f);
    EXPECT_NEAR(r.y, want.y, 0.01f);
    EXPECT_NEAR(r.width, want.width, 0.01f);
    EXPECT_NEAR(r.height, want.height, 0.01f);
}

}  // namespace

// The smaller of the two ratios to 1280x720 wins: 2400x1080 gives 1.875 and 1.5, so the scale is
// 1.5 and the canvas 1600x720. At 640x720 the width decides with 0.5, and the canvas height grows
// to 1440.
TEST(CanvasExpand, TheReferenceAlwaysFitsAndTheLongerSideGainsRoom) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{1280, 720, 1.f}, {2400, 1080, 1.5f}, {1920, 1080, 1.5f}, {2732, 2048, 2732.f / 1280}, {640, 720, 0.5f}};
    for (const Case& c : cases) {
        PhoneScreen s(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(s.canvas->scaleFactor(), c.scale, 1e-4f);
        EXPECT_GE(s.canvas->size().x, 1280 - 0.01f);
        EXPECT_GE(s.canvas->size().y, 720 - 0.01f);
    }
}

TEST(SafeAreaLayout, CornersSitInsideTheInsetsWhileABackdropStillCoversTheScreen) {
    // 2400 x 1080 at 1.5 pixels a unit: insets of 132 / 0 / 66 / 63 pixels.
    PhoneScreen s(2400, 1080, {132, 0, 66, 63});
    // In units the insets are 88 left, 44 right and 42 below, so the area starts at (-712, -318)
    // from the screen's centre and measures 1468 by 678.
    expectRect(s.canvas->safeRect(), {-800 + 88, -360 + 42, 1600 - 88 - 44, 720 - 42});
    RectTransform& corner = s.widget("Corner", *s.root, {0, 0}, {100, 50}, {50, 25});
    // Anchors of the root's children refer to the safe area: centred at (50, 25), the 100x50 box
    // touches its lower-left corner, at pixel (132, 63).
    expectRect(corner.screenRect(), {132, 63, 150, 75});
    RectTransform& topRight = s.widget("TopRight", *s.root, {1, 1}, {100, 50}, {-50, -25});
    expectRect(topRight.screenRect(), {2400 - 66 - 150, 1080 - 75, 150, 75});
    RectTransform& backdrop = s.widget("Backdrop", *s.root, {0.5f, 0.5f}, {4000, 4000}, {0, 0});
    EXPECT_TRUE(backdrop.screenRect().contains({0, 0}) && backdrop.screenRect().contains({2400, 1080}));

    // A page off the canvas's centre (the safe area's middle) offers its children the same safe area.
    RectTransform& page = s.widget("Page", *s.root, {0.5f, 0.5f}, {4000, 4000}, {0, 0});
    page.gameObject().addComponent<SafeArea>();
    RectTransform& onPage = s.widget("OnPage", page.gameObject(), {0, 0}, {100, 50}, {50, 25});
    expectRect(onPage.screenRect(), {132, 63, 150, 75});
    // Growing in from nothing does not move it on the page.
    page.transform().setLocalScale({0.5f, 0.5f, 1});
    const Rect half = onPage.screenRect();
    EXPECT_NEAR(half.width, 75, 0.01f);
    page.transform().setLocalScale({1, 1, 1});
    expectRect(onPage.screenRect(), {132, 63, 150, 75});
}

TEST(SafeAreaLayout, InsetsBeyondTheScreenLeaveAnEmptyAreaNotANegativeOne) {
    // The side insets add up to 2000 of 1280 pixels and the other two to 1000 of 720; plain
    // subtraction would give -720 by -280.
    PhoneScreen s(1280, 720, {1000, 500, 1000, 500});
    const Rect r = s.canvas->safeRect();
    EXPECT_GE(r.width, 0.f);
    EXPECT_GE(r.height, 0.f);
}

TEST(TouchTargets, SmallButtonsTakeTouchesAcrossNineMillimetresAtTheScreensDensity) {
    // 400 dpi: 9 mm is 141.7 pixels, 94.5 canvas units at 1.5 pixels a unit.
    for (float dpi : {0.f, 400.f}) {
        PhoneScreen s(2400, 1080, {}, dpi);
        UiSystem& ui = s.e.addSystem<UiSystem>(s.e);
        RectTransform& close = s.widget("Btn_Close", *s.root, {0.5f, 0.5f}, {40, 40}, {0, 0});
        close.gameObject().addComponent<Image>();
        int clicks = 0;
        close.gameObject().addComponent<Button>().addListener([&] { ++clicks; });
        // 60 pixels right of the centre: outside the 60-pixel drawn box, inside the fingertip.
        const glm::vec2 centre{1200, 540};
        // At 400 dpi the touch area reaches 70.9 pixels from the centre, so 60 hits and 75 misses;
        // at 0 dpi it ends with the drawn box, 30 pixels out.
        EXPECT_EQ(ui.raycastTop(centre + glm::vec2(60, 0)) != nullptr, dpi > 0) << dpi;
        EXPECT_EQ(ui.raycastTop(centre + glm::vec2(0, 75)), nullptr) << "beyond half a fingertip";
        // A plain picture is not a touch target and is hit only where it is drawn.
        RectTransform& picture = s.widget("Picture", *s.root, {0.5f, 0.5f}, {40, 40}, {300, 0});
        picture.gameObject().addComponent<Image>();
        // The picture's centre is 300 units, or 450 pixels, to the right. Forty pixels further is
        // past its drawn half of 30 but would be inside a button's 70.9.
        EXPECT_EQ(ui.raycastTop(centre + glm::vec2(450 + 40, 0)), nullptr);
        EXPECT_NEAR(s.canvas->minTouchPixels(), dpi * 9 / 25.4f, 0.01f);
    }
}
