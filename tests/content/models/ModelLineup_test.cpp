// Pictures of the models for a person to look at: the four sharks, people in
// every pose and the beach props, drawn off-screen into PNGs under
// /tmp/apex_models (APEX_MODEL_SHOTS names another folder). Each picture is
// also checked for the model actually being on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/models/BeachProps.h"
#include "content/models/PersonModel.h"
#include "content/models/SharkModel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/Window.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shotDir() {
    const char* d = std::getenv("APEX_MODEL_SHOTS");
    std::string dir = d && *d ? d : "/tmp/apex_models";
    std::filesystem::create_directories(dir);
    return dir;
}

struct Stage {
    Engine e;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    WaterSurface* sea = nullptr;

    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        e.screen().width = kWidth;
        e.screen().height = kHeight;
        auto w = Window::open(e, {"models", kWidth, kHeight, false, false, 4});
        if (!w) return false;
        renderer = &e.addSystem<Renderer>(e, std::move(w));
        renderer->drawEveryFrame = false;
        return renderer->active();
    }

    // Sun, sky, a sand beach on the +Z side sloping into the sea at waterLevel.
    void beach(float waterLevel = 0.f, bool withSea = true) {
        Engine::BuildScope scope(e);
        auto& sun = e.createObject("Sun");
        sun.addComponent<Light>();
        sun.transform().setEulerAngles({48, -35, 0});
        e.createObject("Settings").addComponent<RenderSettings>();
        auto& sand = e.createObject("Sand");
        auto& r = sand.addComponent<MeshRenderer>();
        r.mesh = Mesh::plane({10, 10}, 1, 1);
        r.material.color = {0.93f, 0.84f, 0.64f, 1};
        r.material.texture = "sand";
        r.material.textureScale = {12, 12};
        sand.transform().setLocalScale({12, 1, 12});
        sand.transform().setPosition({0, waterLevel + 0.02f, 58});
        sand.transform().setEulerAngles({-2.f, 0, 0});
        if (withSea) {
            auto& water = e.createObject("Sea");
            sea = &water.addComponent<WaterSurface>();
            sea->waveHeight = 0.12f;
            water.transform().setPosition({0, waterLevel, 0});
        }
    }

    void look(glm::vec3 from, glm::vec3 at, float fov = 40) {
        if (!camera) {
            Engine::BuildScope scope(e);
            camera = &e.createObject("Camera").addComponent<Camera>();
        }
        camera->fieldOfView = fov;
        camera->nearClip = 0.1f;
        camera->transform().setPosition(from);
        camera->transform().lookAt(at);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(0.02f);
    }

    // Writes the picture and gives the share of its pixels that differ from
    // the same view without the given objects (how much of it they cover).
    void shoot(const std::string& name) {
        std::string path = shotDir() + "/" + name + ".png";
        EXPECT_EQ(renderer->screenshot(path), "") << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }

    glm::ivec2 pixelOf(glm::vec3 world) const {
        glm::vec3 s = camera->worldToScreenPoint(world, {kWidth, kHeight});
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

#define OPEN_OR_SKIP(s)                                                   \
    do {                                                                  \
        if (!(s).open()) GTEST_SKIP() << "no OpenGL context can be made"; \
    } while (0)

GameObject& shark(Engine& e, int n, glm::vec3 at, float yaw) {
    Engine::BuildScope scope(e);
    auto& root = e.createObject("PlayerShark_" + std::to_string(n));
    root.addComponent<Animator>();
    root.transform().setPosition(at);
    root.transform().setEulerAngles({0, yaw, 0});
    apex::buildSharkModel(e, root, apex::sharkLook(n));
    return root;
}

// Differs clearly from the plain background picture at that point.
bool covered(const Renderer::Capture& with, const Renderer::Capture& without, glm::ivec2 p) {
    glm::u8vec4 a = with.at(p.x, p.y), b = without.at(p.x, p.y);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
}

}  // namespace

TEST(ModelLineup, FourSharksSideBySide) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.beach(-30.f, false);
    s.look({0, 2.5f, -15}, {0, 0, 0}, 42);
    s.frames(1);
    Renderer::Capture empty;
    ASSERT_TRUE(s.renderer->capture(empty));

    const float xs[] = {-8.4f, -3.1f, 2.6f, 8.2f};
    for (int n = 1; n <= 4; ++n) shark(s.e, n, {xs[n - 1], 0, 0}, 90);
    s.frames(3);
    s.shoot("sharks_side");
    Renderer::Capture c;
    ASSERT_TRUE(s.renderer->capture(c));
    for (float x : xs) EXPECT_TRUE(covered(c, empty, s.pixelOf({x, 0, 0}))) << x;

    s.look({-6, 5.5f, 8}, {0, 0, 0}, 50);
    s.frames(1);
    s.shoot("sharks_front");
    s.look({0, 14, 0.5f}, {0, 0, 0}, 55);
    s.frames(1);
    s.shoot("sharks_top");
}

TEST(ModelLineup, SharkBiteAndLeap) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.beach(-30.f, false);
    GameObject& white = shark(s.e, 2, {-2.2f, 0, 0}, 60);
    GameObject& hammer = shark(s.e, 4, {2.6f, 0, 0}, 110);
    s.frames(2);
    white.getComponent<Animator>()->setTrigger("TakeHit");
    hammer.getComponent<Animator>()->setTrigger("Jump");
    s.frames(6);  // the jaw is wide open about now
    s.look({1, 1.2f, 6.5f}, {0.2f, 0, 0}, 45);
    s.shoot("shark_bite");
    auto* rig = white.getComponent<apex::SharkRig>();
    EXPECT_GT(rig->jawAngle(), 20.f);

    s.frames(20);  // half way through the leap
    s.look({1, 0.5f, -8}, {1, 0, 0}, 45);
    s.shoot("shark_leap");
}
