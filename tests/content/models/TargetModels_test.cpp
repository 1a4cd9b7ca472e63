// Pictures of the targets and hazards for a person to look at (hunters in
// their three states, divers, both boats, a school of fish, mines before and
// during the blast, and a star), drawn off screen into PNGs
// under /tmp/apex_models (APEX_MODEL_SHOTS names another folder). Each is
// also checked for actually being on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/TargetTemplates.h"
#include "content/models/TargetModels.h"
#include "game/targets/SeaMine.h"
#include "platform/media/ParticleEffect.h"
#include "platform/core/Engine.h"
#include "platform/media/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/Window.h"

using namespace engine;

namespace {

// Used for the window and again when a world point is turned into a pixel. The two must agree, or
// the wrong pixel is compared.
constexpr int kWidth = 1280, kHeight = 720;

// A lit scene with a sea, a camera and an off-screen window. Call open first and use the rest only
// if it returned true, as the renderer and camera are null until then.
struct TargetStage {
    Engine e;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;

    bool open(bool underwater) {
        // Has to be set before the window is opened, because SDL chooses its video driver at that
        // point.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto w = Window::open(e, {"targets", kWidth, kHeight, false, false, 0});
        if (!w) return false;
        renderer = &e.addSystem<Renderer>(e, std::move(w));
        // Lets frames advance the scene without drawing each one; pictures are taken on request.
        renderer->drawEveryFrame = false;
        Engine::BuildScope scope(e);
        e.createObject("Sun").addComponent<Light>();
        e.find("Sun")->transform().setEulerAngles({50, 20, 0});
        auto& settings = e.createObject("Settings").addComponent<RenderSettings>();
        auto& sea = e.createObject("Sea");
        sea.addComponent<WaterSurface>();
        if (underwater) {
            settings.atmosphere = Atmosphere::underwater();
            // With the surface at 24, a model placed at -10 is 34 units down.
            sea.transform().setPosition({0, 24, 0});
        }
        camera = &e.createObject("Camera").addComponent<Camera>();
        // make creates objects by template name, so the templates must be registered before it is
        // called.
        apex::registerTargetTemplates(e);
        return renderer->active();
    }
    void look(glm::vec3 from, glm::vec3 at, float fov = 40) {
        camera->fieldOfView = fov;
        camera->transform().setPosition(from);
        camera->transform().lookAt(at);
    }
    GameObject& make(const char* name, glm::vec3 at, float yaw = 0) {
        GameObject* o = e.instantiate(name, at, Transform::fromEuler({0, yaw, 0}));
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(0.02f);
    }
    // Looks there and keeps the empty view to compare the models with.
    Renderer::Capture backdrop(glm::vec3 from, glm::vec3 at, float fov = 40) {
        // Call this before making any models, and leave the camera where it is until the comparing
        // shot; otherwise a changed pixel could come from the view and not from a model.
        look(from, at, fov);
        frames(1);
        Renderer::Capture c;
        EXPECT_TRUE(renderer->capture(c));
        return c;
    }
    // Saves the picture and says whether the point shows something other than the backdrop.
    void shoot(const std::string& name, const Renderer::Capture* before = nullptr, glm::vec3 mustCover = {}) {
        const char* d = std::getenv("APEX_MODEL_SHOTS");
        const std::string dir = d && *d ? d : "/tmp/apex_models";
        std::filesystem::create_directories(dir);
        // screenshot returns an error text, and an empty one means the file was written.
        EXPECT_EQ(renderer->screenshot(dir + "/" + name + ".png"), "");
        // Without a backdrop the picture is saved and nothing is compared.
        if (!before) return;
        Renderer::Capture now;
        ASSERT_TRUE(renderer->capture(now));
        // The chosen point must lie inside the view, since its screen position is used directly as
        // a pixel index.
        const glm::vec3 s = camera->worldToScreenPoint(mustCover, {kWidth, kHeight});
        glm::u8vec4 a = now.at(static_cast<int>(s.x), static_cast<int>(s.y)),
                    b = before->at(static_cast<int>(s.x), static_cast<int>(s.y));
        // The differences of the three channels are added. (40, 90, 140) against (60, 80, 145)
        // gives 20 + 10 + 5 = 35 and passes; a slight shift in shading stays below the limit.
        EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 30) << name;
    }
};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself. The do-while makes it a single statement.
#define OPEN_OR_SKIP(s, under)                                                    \
    do {                                                                          \
        if (!(s).open(under)) GTEST_SKIP() << "no OpenGL context can be made"; \
    } while (0)

}  // namespace

TEST(TargetModels, HuntersInTheirThreeStates) {
    TargetStage s;
    OPEN_OR_SKIP(s, false);
    const Renderer::Capture empty = s.backdrop({0, 2.2f, -9}, {0, 1.2f, 0});
    for (int state = 0; state < 3; ++state) {
        // The hunters stand at x = -2.6, 0 and 2.6, so the point checked below falls on the middle
        // one, in state 1. A yaw near 180 turns them towards the camera on the -Z side.
        GameObject& h = s.make("Hunter", {(state - 1) * 2.6f, 0, 0}, 200);
        h.getComponent<Animator>()->setInteger("AnimCount", state);
    }
    s.frames(20);
    s.shoot("hunters", &empty, {0, 1.5f, 0});
    // The backdrop no longer matches once the camera has moved, so the side view is saved without
    // a comparison.
    s.look({5, 1.8f, -5}, {0, 1.2f, 0});
    s.frames(1);
    s.shoot("hunters_side");
}

TEST(TargetModels, DiversSwimmingAndDead) {
    TargetStage s;
    OPEN_OR_SKIP(s, true);
    const Renderer::Capture empty = s.backdrop({0, -8, -7}, {0, -10, 0});
    GameObject& swimmer = s.make("ScubaDiver", {-1.8f, -10, 0}, 140);
    GameObject& dead = s.make("ScubaDiver", {1.8f, -10, 0}, 220);
    // The two divers differ just in AnimCount and heading, which puts both states side by side in
    // one picture.
    swimmer.getComponent<Animator>()->setInteger("AnimCount", 0);
    dead.getComponent<Animator>()->setInteger("AnimCount", 1);
    s.frames(30);
    s.shoot("divers", &empty, {-1.8f, -10, 0});
}

TEST(TargetModels, BoatsFishMinesAndAStar) {
    TargetStage s;
    OPEN_OR_SKIP(s, false);
    const Renderer::Capture empty = s.backdrop({0, 6, -16}, {0, 0, 0}, 45);
    s.make("Boat_1", {-5, 0, 0}, 60);
    s.make("Boat_2", {5, 0, 2}, -50);
    s.make("Star", {0, 1.5f, -6});
    s.make("SeaMine", {-1, 0.3f, -9});
    s.frames(10);
    s.shoot("boats", &empty, {-5, 0.5f, 0});

    // A second stage with its own engine, because the atmosphere and the height of the sea are set
    // once in open.
    TargetStage u;
    OPEN_OR_SKIP(u, true);
    const Renderer::Capture deep = u.backdrop({0, -6, -12}, {0, -8, 0}, 45);
    u.make("FishSchool", {-3, -7, 0}, 90);
    GameObject& mine = u.make("SeaMine_Moored", {3, -6, 0});
    u.frames(10);
    u.shoot("fish_and_mine", &deep, {3, -6, 0});
    GameObject* blast = mine.child("Blast");
    ASSERT_NE(blast, nullptr);
    // Switching the child on shows the blast while the mine itself stays in the picture.
    blast->setActive(true);
    u.frames(8);
    u.shoot("mine_blast");
}

TEST(TargetModels, TheCastAtTheSurfaceAndBelow) {
    TargetStage s;
    OPEN_OR_SKIP(s, false);
    const Renderer::Capture empty = s.backdrop({0, 4.5f, -15}, {0, 0.6f, 2}, 45);
    s.make("Boat_2", {6.5f, 0, 9}, -70);
    s.make("Boat_1", {-7, 0, 7}, 70);
    // The first hunter stands at x = -2.2 with yaw 200 in state 0, the second at 2.2 with yaw 160
    // in state 1, so both turn slightly inwards.
    for (int i = 0; i < 2; ++i)
        s.make("Hunter", {-2.2f + 4.4f * static_cast<float>(i), 0, 2}, 200 - 40 * i)
            .getComponent<Animator>()->setInteger("AnimCount", i);
    s.make("Star", {0, 1.6f, -2});
    s.make("SeaMine", {-4, 0.3f, -4});
    s.make("SeaMine", {4.5f, 0.3f, -3});
    s.frames(20);
    s.shoot("cast_surface", &empty, {0, 1.6f, -2});

    TargetStage u;
    OPEN_OR_SKIP(u, true);
    const Renderer::Capture deep = u.backdrop({0, -5, -13}, {0, -8, 2}, 45);
    u.make("ScubaDiver", {-3.5f, -8.5f, 2}, 120);
    u.make("ScubaDiver", {3.f, -9.5f, 4}, 230);
    u.make("FishSchool", {0, -7, 0}, 90);
    u.make("SeaMine_Moored", {5.5f, -6, 8});
    u.make("Star", {-1, -5.5f, -4});
    // The fish are checked at their starting point after 0.4 seconds, so the school must still
    // cover it.
    u.frames(20);
    u.shoot("cast_underwater", &deep, {0, -7, 0});
}

// A blown mine's and a rammed boat's fire, smoke and debris stay where they
// went off after the mine is gone and while the boat sinks, then clear away.
TEST(TargetModels, BlastsStayWhereTheyWentOffAndThenClear) {
    TargetStage s;
    OPEN_OR_SKIP(s, false);
    const Renderer::Capture empty = s.backdrop({0, 6, -16}, {3, 2, 2}, 50);
    GameObject& mine = s.make("SeaMine", {-2, 0.3f, 0});
    GameObject& boat = s.make("Boat_1", {7, 0, 4}, -60);
    s.frames(2);
    mine.getComponent<apex::SeaMine>()->CallBlast();
    // The boat's effect is started directly, without a ramming, so both blasts begin in the same
    // frame.
    boat.findDescendant("SinkSplash")->getComponent<ParticleEffect>()->play();
    s.frames(5);
    s.shoot("blast_surface_flash", &empty, {-2, 0.3f, 0});
    s.frames(30);  // the mine has been removed after 0.5 s; its smoke is still there
    // 35 frames are 0.7 seconds. The smoke picture that follows is therefore taken with no mine
    // left to hold the effect.
    EXPECT_EQ(s.e.find("SeaMine"), nullptr);
    // The point is 2.2 higher than for the flash, where the smoke has to be by now.
    s.shoot("blast_surface_smoke", &empty, {-2, 2.5f, 0});
    s.frames(40);
    s.shoot("blast_surface_late");
    s.frames(100);
    // 175 frames after the blast, 3.5 seconds, nothing named Blast may remain, so spent effects do
    // not pile up in the scene.
    EXPECT_EQ(s.e.find("Blast"), nullptr);

    TargetStage u;
    OPEN_OR_SKIP(u, true);
    const Renderer::Capture deep = u.backdrop({0, -5, -14}, {0, -6, 0}, 50);
    GameObject& moored = u.make("SeaMine_Moored", {0, -6, 0});
    u.frames(2);
    moored.getComponent<apex::SeaMine>()->CallBlast();
    u.frames(8);
    u.shoot("blast_underwater_flash", &deep, {0, -6, 0});
    u.frames(40);
    // Taken 48 frames, or 0.96 seconds, after the blast and checked one unit above the mine's
    // place.
    u.shoot("blast_underwater_smoke", &deep, {0, -5, 0});
}
