// The camera rig: the follow camera in the real gameplay scenes, the layer
// drawing distance, and the touch-look camera on a small canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/shark/MouseOrbitImproved.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/shark/PlayedLevel.h"

using apex::e_GamePlay;
using apex::MouseOrbitImproved;
using shark_test::kStep;

namespace {

class FollowCamera : public shark_test::PlayedLevel {
protected:
    // Where the rig is heading: behind and above the shark, turned by the
    // orbit, at the distance the next step clamps to.
    glm::vec3 place() {
        MouseOrbitImproved& o = orbit();
        const float distance = std::clamp(o.distance, o.distanceMin, o.distanceMax);
        return shark().transform().position() +
               engine::Transform::fromEuler({o.y, o.x, 0}) * glm::vec3(0, o.height, -distance);
    }
    float gap() { return glm::distance(camera().transform().position(), place()); }
};

}  // namespace

TEST_F(FollowCamera, EasesInFromRestWithoutAJump) {
    play(e_GamePlay::UnderWater);  // no gravity: the shark keeps still while the rig comes in
    MouseOrbitImproved& o = orbit();
    EXPECT_EQ(o.Speedofcam, 0);
    EXPECT_EQ(o.Desiredcamspeed, 8);
    EXPECT_EQ(o.distanceMin, shark().mf_Distval);
    EXPECT_EQ(o.distanceMax, shark().mf_Distval);
    EXPECT_EQ(o.height, shark().mf_Heightval);
    const float start = gap();
    ASSERT_GT(start, 5.f) << "the scene must not start the rig at its place";

    float rate = 0, last = start;
    for (int n = 1; n <= 250; ++n) {
        step();
        rate += (6 - rate) * kStep;
        ASSERT_NEAR(o.Speedofcam, rate, 1e-4f) << "step " << n;
        if (n == 1) {
            EXPECT_EQ(o.Desiredcamspeed, 6);
            EXPECT_GT(gap(), 0.99f * start) << "a first step moves it a fraction of a percent";
        }
        if (last > 1e-4f) {
            ASSERT_LT(gap(), last) << "step " << n;
        }
        last = gap();
    }
    EXPECT_GT(o.Speedofcam, 5.9f);
    EXPECT_LT(last, 0.01f);
    EXPECT_FLOAT_EQ(o.distance, shark().mf_Distval);
    const glm::quat wanted = engine::Transform::fromEuler({o.y, o.x, 0});
    EXPECT_GT(std::abs(glm::dot(camera().transform().rotation(), wanted)), 0.9999f);
}

TEST_F(FollowCamera, ScrollWheelLeavesTheDistanceAlone) {
    play(e_GamePlay::Surface);
    step(10);
    for (float amount : {3.f, -3.f, 0.5f}) {
        SCOPED_TRACE(amount);
        e().input().addScroll(amount);
        step();
        ASSERT_FLOAT_EQ(e().input().axis("Mouse ScrollWheel"), amount);  // the wheel did turn
        EXPECT_FLOAT_EQ(orbit().distance, shark().mf_Distval);
    }
}

TEST(FollowCameraClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, result;
    } cases[] = {
        {350, 80},    // a camera tipped 10 degrees up, read as 350
        {45, 45},
        {-30, -20},
        {370, 10},    // wrapped into range
        {-370, -10},
        {-400, -20},  // wrapped once, still below
        {800, 80},    // wrapped once, still above
    };
    for (auto c : cases) EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(c.angle, -20, 80), c.result) << c.angle;
}

TEST_F(FollowCamera, OnlyUnderwaterPlayClampsThePitch) {
    struct Case {
        e_GamePlay play;
        float pitch, y;
    } cases[] = {
        {e_GamePlay::UnderWater, 350, 80},
        {e_GamePlay::UnderWater, 30, 30},
        {e_GamePlay::Surface, 350, 350},
        {e_GamePlay::Surface, 30, 30},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.play)) + " " + std::to_string(c.pitch));
        load(c.play, c.play == e_GamePlay::Surface ? 1 : 2);
        camera().transform().setEulerAngles({c.pitch, 0, 0});
        firstFrame();
        EXPECT_NEAR(orbit().y, c.y, 1e-3f);
        step(20);
        EXPECT_NEAR(orbit().y, c.y, 1e-3f) << "nothing changes the pitch afterwards";
    }
}

TEST_F(FollowCamera, LayerNineIsDrawnOnlyToSeventyUnits) {
    load(e_GamePlay::Surface, 1);
    auto* cam = camera().getComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    cam->layerCullDistances.fill(5);
    firstFrame();
    for (std::size_t i = 0; i < cam->layerCullDistances.size(); ++i)
        EXPECT_EQ(cam->layerCullDistances[i], i == 9 ? 70.f : 0.f) << "layer " << i;
}

namespace {

// A touch-look camera next to a "Joystick" widget at the lower left of a
// 1280 x 720 canvas (0..200 on both axes).
struct TouchLook : ::testing::Test {
    engine::Engine e;
    apex::CameraControlles* look = nullptr;

    void SetUp() override {
        e.addSystem<engine::UiSystem>(e);
        engine::Engine::BuildScope scope(e);
        auto& canvas = e.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::RectTransform>();
        auto& pad = e.createObject("Joystick", &canvas);
        auto& r = pad.addComponent<engine::RectTransform>();
        r.setAnchors({0, 0}, {0, 0});
        r.setPivot({0, 0});
        r.setSizeDelta({200, 200});
        pad.addComponent<engine::Image>();
        auto& cam = e.createObject("LookCamera");
        cam.addComponent<engine::Camera>().isMain = false;
        look = &cam.addComponent<apex::CameraControlles>();
    }
    void frame() { e.runFrame(1.f / 60.f); }
};

}  // namespace

TEST_F(TouchLook, AFingerThatStartsOnTheStickNeverPitches) {
    frame();
    ASSERT_NE(engine::UiSystem::of(e)->raycastNames({100, 100}).size(), 0u);
    e.input().touchBegin(0, {100, 100});
    frame();
    EXPECT_EQ(look->Ignorevalue, 0);
    // Dragged up and then right off the stick: still the stick's finger.
    for (glm::vec2 p : {glm::vec2{100, 140}, glm::vec2{600, 300}, glm::vec2{600, 360}}) {
        e.input().touchMove(0, p);
        frame();
        EXPECT_EQ(look->rotationY, 0) << p.x << "," << p.y;
    }
    e.input().touchEnd(0, {600, 360});
    frame();
    EXPECT_EQ(look->Ignorevalue, -1);
    EXPECT_EQ(look->rotationY, 0);

    // A finger elsewhere pitches: 10 px up at field of view 60 with one finger.
    e.input().touchBegin(1, {800, 300});
    frame();
    e.input().touchMove(1, {800, 310});
    frame();
    EXPECT_FLOAT_EQ(look->rotationY, 10 * (60.f / 40) * 0.5f);
}
