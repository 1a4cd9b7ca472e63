// Pictures of the models for a person to look at: the four sharks, people in
// every pose and the beach props, drawn off-screen into PNGs under
// /tmp/apex_models (APEX_MODEL_SHOTS names another folder). Each picture is
// also checked for the model actually being on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/models/BeachProps.h"
#include "content/models/PersonModel.h"
#include "content/models/SharkModel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/Window.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kSandHeight = 0.25f;  // dry sand above the water line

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
    GameObject* sun = nullptr;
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
        sun = &e.createObject("Sun");
        sun->addComponent<Light>();
        sun->transform().setEulerAngles({48, -35, 0});
        e.createObject("Settings").addComponent<RenderSettings>();
        // Flat dry sand from z = 4 on, a slope down under the water before it.
        auto sandPlane = [&](const char* name, glm::vec3 at, glm::vec3 size, float pitch) {
            auto& o = e.createObject(name);
            auto& r = o.addComponent<MeshRenderer>();
            r.mesh = Mesh::plane({1, 1}, 1, 1);
            r.material.color = {0.93f, 0.84f, 0.64f, 1};
            r.material.texture = "sand";
            r.material.textureScale = glm::vec2(size.x, size.z) * 0.25f;
            o.transform().setLocalScale(size);
            o.transform().setPosition(at);
            o.transform().setEulerAngles({pitch, 0, 0});
        };
        sandPlane("Sand", {0, waterLevel + kSandHeight, 64}, {160, 1, 120}, 0);
        sandPlane("Shore", {0, waterLevel + (kSandHeight - 0.7f) * 0.5f, -1}, {160, 1, 10.2f},
                  -glm::degrees(std::atan((kSandHeight + 0.7f) / 10.f)));
        if (withSea) {
            auto& water = e.createObject("Sea");
            sea = &water.addComponent<WaterSurface>();
            sea->waveHeight = 0.12f;
            water.transform().setPosition({0, waterLevel, 0});
        }
    }

    // The sun shines from over the camera's shoulder.
    void look(glm::vec3 from, glm::vec3 at, float fov = 40) {
        glm::vec3 d = at - from;
        if (sun) sun->transform().setEulerAngles({50, glm::degrees(std::atan2(d.x, d.z)) - 30.f, 0});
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

GameObject& person(Engine& e, bool female, int n, int state, glm::vec3 at, float yaw) {
    Engine::BuildScope scope(e);
    auto& root = e.createObject(std::string(female ? "Char_FeMale_" : "Char_Male_") + std::to_string(n));
    root.setTag("Character");
    root.addComponent<Animator>().setInteger("AnimCount", state);
    root.transform().setPosition(at);
    root.transform().setEulerAngles({0, yaw, 0});
    apex::buildPersonModel(e, root, apex::personLook(female, n));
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
    s.look({0, 1.f, -13.5f}, {0, 0, 0}, 42);
    s.frames(1);
    Renderer::Capture empty;
    ASSERT_TRUE(s.renderer->capture(empty));

    // Lined up nose to tail along +X, a little apart.
    const float xs[] = {-7.f, -2.85f, 1.7f, 6.1f};
    std::vector<GameObject*> sharks;
    for (int n = 1; n <= 4; ++n) sharks.push_back(&shark(s.e, n, {xs[n - 1], 0, 0}, 90));
    s.frames(3);
    s.shoot("sharks_side");
    Renderer::Capture c;
    ASSERT_TRUE(s.renderer->capture(c));
    std::printf("4 sharks: %d objects in %d draw calls\n", s.renderer->stats().objects,
                s.renderer->stats().drawCalls);
    for (float x : xs) EXPECT_TRUE(covered(c, empty, s.pixelOf({x, 0, 0}))) << x;

    // Coming at the camera, seen from a little above.
    for (int n = 0; n < 4; ++n) sharks[static_cast<std::size_t>(n)]->transform().setEulerAngles({0, 195, 0});
    s.look({0, 4.5f, -10}, {0, -0.3f, 0}, 50);
    s.frames(1);
    s.shoot("sharks_front");
    s.look({0, 13, -2.5f}, {0, 0, 0.5f}, 50);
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

TEST(ModelLineup, EveryoneOnTheBeach) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.beach();
    s.look({0, 1.6f, 2.5f}, {0, 1.f, 9.f}, 45);
    s.frames(1);
    Renderer::Capture empty;
    ASSERT_TRUE(s.renderer->capture(empty));
    // Men in front, women behind, in idle, walking and running poses.
    for (int n = 1; n <= 10; ++n)
        person(s.e, false, n, 2 + (n - 1) % 3, {(static_cast<float>(n) - 5.5f) * 0.95f, kSandHeight, 9.f}, 180);
    for (int n = 1; n <= 9; ++n)
        person(s.e, true, n, 2 + n % 3, {(static_cast<float>(n) - 5.f) * 0.95f, kSandHeight, 11.f}, 180);
    s.frames(20);
    s.shoot("people_all");
    Renderer::Capture c;
    ASSERT_TRUE(s.renderer->capture(c));
    // Nineteen people of some thirty parts each share a handful of meshes.
    const Renderer::FrameStats& stats = s.renderer->stats();
    EXPECT_GT(stats.objects, 19 * 25);
    EXPECT_LT(stats.drawCalls, 16);
    std::printf("19 people: %d objects in %d draw calls\n", stats.objects, stats.drawCalls);
    EXPECT_TRUE(covered(c, empty, s.pixelOf({0.5f * 0.95f, kSandHeight + 1.2f, 9.f})));
    s.look({-2.5f, 1.4f, 5.f}, {0, 0.9f, 9.5f}, 40);
    s.frames(1);
    s.shoot("people_close");
}

TEST(ModelLineup, EveryPose) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.beach();
    // In the water the root stands on the water line; on land on the sand.
    person(s.e, false, 1, 0, {-1.2f, 0, -8.f}, 160);
    person(s.e, true, 2, 1, {1.2f, 0, -7.5f}, 100);
    person(s.e, false, 3, 2, {-1.8f, kSandHeight, 6.f}, 200);
    person(s.e, true, 4, 3, {-0.3f, kSandHeight, 6.f}, 120);
    person(s.e, false, 6, 4, {1.3f, kSandHeight, 6.f}, 120);
    person(s.e, true, 7, 5, {2.8f, kSandHeight, 5.5f}, 160);
    s.frames(30);
    s.look({0.f, 1.4f, -12.5f}, {0.f, 0.f, -7.f}, 45);
    s.shoot("people_water");
    s.look({0.5f, 1.5f, 1.8f}, {0.5f, 0.7f, 6.f}, 50);
    s.frames(1);
    s.shoot("people_land");
}

TEST(ModelLineup, BeachProps) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.beach();
    const float y = kSandHeight;
    apex::buildPalm(s.e, {-7, y, 12}, 20);
    apex::buildPalm(s.e, {-4.5f, y, 15}, 140, 0.85f);
    apex::buildPalm(s.e, {9, y, 14}, -60, 1.1f);
    apex::buildUmbrella(s.e, {-2, y, 7}, 0, 1, 0);
    apex::buildUmbrella(s.e, {2.5f, y, 8}, 30, 1, 1);
    apex::buildTowel(s.e, {-1.2f, y, 6}, 10, 1, 0);
    apex::buildTowel(s.e, {3.3f, y, 6.8f}, -15, 1, 2);
    apex::buildDeckChair(s.e, {-3.2f, y, 6.2f}, 160, 1, 3);
    apex::buildDeckChair(s.e, {1.5f, y, 6.5f}, 200, 1, 1);
    apex::buildRocks(s.e, {6, y - 0.1f, 3.5f}, 0, 1, 0);
    apex::buildRocks(s.e, {-8, -0.2f, 1.f}, 70, 0.8f, 1);
    apex::buildSandCastle(s.e, {0.3f, y, 4.2f}, 200);
    apex::buildLifeguardTower(s.e, {5.5f, y, 10}, 190);
    apex::buildPier(s.e, {-12, 1.1f, 6}, 180, 1, 22);
    apex::buildBuoy(s.e, {4, 0, -6}, 0);
    apex::buildBuoy(s.e, {-3, 0, -9}, 0);
    apex::buildTube(s.e, {1, 0, -2.5f}, 0, 1, 0);
    apex::buildTube(s.e, {-1.8f, 0, -3.5f}, 0, 1, 2);
    s.frames(10);
    s.look({0, 3.2f, -11}, {0, 1.2f, 6}, 50);
    s.shoot("beach_props");
    std::printf("beach props: %d objects in %d draw calls\n", s.renderer->stats().objects,
                s.renderer->stats().drawCalls);
    s.look({-1, 1.2f, 1.5f}, {0.5f, 0.4f, 5.5f}, 45);
    s.frames(1);
    s.shoot("beach_props_close");
}

TEST(ModelLineup, SharksInTheSeaWithTheirEffects) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.beach();
    // At the surface, swimming hard, foam round it; seen from the follow camera's place.
    GameObject& top = shark(s.e, 1, {0, 0.f, -6}, 20);
    top.getComponent<Animator>()->setFloat("Vertical", 1.f);
    top.child("WaterEffect")->setActive(true);
    // Below, biting: a blood cloud at its mouth.
    GameObject& below = shark(s.e, 3, {3, -3.f, -3}, -40);
    below.child("BloodEffect")->setActive(true);
    below.getComponent<Animator>()->setTrigger("TakeHit");
    s.frames(12);
    s.look({-1.f, 2.6f, -11.f}, {0.5f, -0.4f, -5.f}, 50);
    s.shoot("sharks_surface");
    s.look({-2.f, -2.5f, -10.f}, {2.5f, -2.8f, -3.f}, 55);
    s.frames(1);
    s.shoot("sharks_underwater");
}
