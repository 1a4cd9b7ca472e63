/*
 * Checks that an on-screen stick turns pointer positions into a direction no longer than 1, moves
 * its knob to match and hands each axis to the keyboard when the pointer gives it nothing. A
 * fixture builds a small canvas with the stick on it. The tests send presses, moves and releases
 * through the UI system, or straight to the stick, and then read its input vector and the knob's
 * offset. Each press needs a matching release before the stick reads zero again.
 */
#include <gtest/gtest.h>

#include "game/shark/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

using namespace engine;
using apex::Virtualjoystick;

namespace {

// A 200 x 200 stick at the lower right of a 1280 x 720 canvas, its pivot on
// the background's lower-right corner, the knob anchored at its centre.
struct StickFixture : ::testing::Test {
    // Owns all objects and components built in SetUp; the raw pointers below are valid only as
    // long as it lives.
    Engine e;
    UiSystem* ui = nullptr;
    Virtualjoystick* stick = nullptr;
    RectTransform* knob = nullptr;
    Rect screen;

    void SetUp() override {
        ui = &e.addSystem<UiSystem>(e);
        Engine::BuildScope scope(e);
        auto& canvas = e.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        auto& bg = e.createObject("Joystick", &canvas);
        auto& r = bg.addComponent<RectTransform>();
        r.setAnchors({1, 0}, {1, 0});
        r.setPivot({1, 0});
        r.setSizeDelta({200, 200});
        // Measured from the canvas's lower-right corner to the stick's own, so the background
        // covers x from 1020 to 1220 and y from 60 to 260.
        r.setAnchoredPosition({-60, 60});
        bg.addComponent<Image>();
        stick = &bg.addComponent<Virtualjoystick>();
        auto& k = e.createObject("Knob", &bg);
        knob = &k.addComponent<RectTransform>();
        knob->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        knob->setSizeDelta({80, 80});
        stick->Joystickimage = &k.addComponent<Image>();
        // The knob lies over the centre, where most presses begin. If it took pointer hits, they
        // would land on it and not on the background that carries the stick.
        stick->Joystickimage->raycastTarget = false;
    }
    // Fractions may leave the range 0 to 1: 1.5 is half a width beyond the right edge. Inside the
    // rim a fraction f reads as 2f - 1 on its axis, so 0.9 gives 0.8.
    glm::vec2 at(float fx, float fy) {  // fractions of the background, from its lower-left
        Rect s = stick->gameObject().getComponent<RectTransform>()->screenRect();
        return {s.x + fx * s.width, s.y + fy * s.height};
    }
};

}  // namespace

TEST_F(StickFixture, CentreGivesNothingAndAxesFallBackToKeysPerAxis) {
    e.runFrame(0.02f);
    ui->pointerDown(UiSystem::kDriverPointer, at(0.5f, 0.5f));
    EXPECT_NEAR(stick->inputvector.x, 0, 1e-4f);
    EXPECT_NEAR(stick->inputvector.z, 0, 1e-4f);
    // The pointer stays down at the centre, so this also shows that a touched stick does not shut
    // the keyboard out.
    e.input().setKey(Key::Right, true);
    e.runFrame(0.02f);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.f);
    // Held at the horizontal centre but pushed up: the keyboard still steers.
    ui->pointerMove(UiSystem::kDriverPointer, at(0.5f, 0.9f));
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.f);
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-3f);
}

TEST_F(StickFixture, RimAndCornerKeepLengthOneAndKnobFollows) {
    e.runFrame(0.02f);
    struct Case {
        float fx, fy, x, z;
    } cases[] = {
        {1.0f, 0.5f, 1, 0},           // the right rim
        {1.5f, 0.5f, 1, 0},           // beyond it: still on the rim
        {1.0f, 1.0f, 0.7071f, 0.7071f},  // the corner, not (1, 1)
        {0.0f, 0.0f, -0.7071f, -0.7071f},
    };
    for (auto c : cases) {
        // Pressing at the centre first lets the drag start on the stick, even for the case whose
        // target lies outside it.
        ui->pointerDown(UiSystem::kDriverPointer, at(0.5f, 0.5f));
        ui->pointerMove(UiSystem::kDriverPointer, at(c.fx, c.fy));
        EXPECT_NEAR(stick->inputvector.x, c.x, 1e-3f) << c.fx << "," << c.fy;
        EXPECT_NEAR(stick->inputvector.z, c.z, 1e-3f);
        EXPECT_EQ(stick->inputvector.y, 0);
        // A full deflection moves the knob 100 units, half of the 200-unit background; at the
        // corner it moves about 70.7 on each axis.
        EXPECT_NEAR(knob->anchoredPosition().x, c.x * 100, 0.1f);
        EXPECT_NEAR(knob->anchoredPosition().y, c.z * 100, 0.1f);
        ui->pointerUp(UiSystem::kDriverPointer, at(c.fx, c.fy));
    }
}

TEST_F(StickFixture, ReleaseAnywhereZeroesTheInput) {
    e.runFrame(0.02f);
    ui->pointerDown(UiSystem::kDriverPointer, at(0.9f, 0.9f));
    EXPECT_GT(stick->inputvector.x, 0.5f);
    ui->pointerUp(UiSystem::kDriverPointer, {10, 700});  // far outside the stick
    EXPECT_EQ(stick->inputvector, glm::vec3(0));
    EXPECT_EQ(knob->anchoredPosition(), glm::vec2(0));
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.f);
}

TEST_F(StickFixture, DriverPressUsesTheSameGeometry) {
    e.runFrame(0.02f);
    // Takes stick axes from -1 to 1, not screen positions, so (0, 1) means straight up to the rim.
    stick->pressAt(0, 1);
    EXPECT_NEAR(stick->inputvector.z, 1, 1e-3f);
    EXPECT_NEAR(stick->inputvector.x, 0, 1e-3f);
    stick->releaseStick();
    EXPECT_EQ(stick->inputvector, glm::vec3(0));
}
