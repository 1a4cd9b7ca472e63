// Blob shadows drawn off screen over a plain floor: dark under a low caster,
// fainter higher up, gone past the fade height, off on the Low quality, and
// all of them in one draw call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/Window.h"
#include "platform/scene/Camera.h"

using namespace engine;

namespace {

// The picture size asked of the window; brightness() passes the same pair to worldToScreenPoint,
// so the two must agree for a world point to land on its own pixel.
constexpr int kWidth = 480, kHeight = 270;

// A plain floor with its top at y = 0 and a camera looking down at its middle. The floor is one
// flat unlit colour, so a difference in brightness between two of its points comes from the
// shadows.
struct Floor {
    Engine e;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;

    // Returns false when no window opens or the renderer is inactive. The camera pointer is still
    // null then, so a test has to skip before it calls brightness().
    bool open() {
        auto w = Window::open(e, {.title = "test", .width = kWidth, .height = kHeight, .vsync = false, .samples = 0,
                                  .offscreen = true});
        if (!w) return false;
        e.addSystem<PhysicsWorld>(e);
        renderer = &e.addSystem<Renderer>(e, std::move(w));
        if (!renderer->active()) return false;
        Engine::BuildScope scope(e);
        auto& cam = e.createObject("Camera");
        camera = &cam.addComponent<Camera>();
        camera->clearFlags = Camera::Clear::SolidColor;
        cam.transform().setPosition({0, 12, -8});
        cam.transform().lookAt({0, 0, 0});
        auto& ground = e.createObject("Ground");
        ground.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(40, 1, 40));
        auto& look = ground.addComponent<MeshRenderer>();
        look.mesh = Mesh::box({40, 1, 40});
        look.material.color = {0.8f, 0.8f, 0.8f, 1};
        look.material.unlit = true;
        // The box is 1 m thick and centred half a metre down, which puts its top face at y = 0,
        // the height the tests sample.
        ground.transform().setPosition({0, -0.5f, 0});
        return true;
    }

    // The caster has no mesh, so nothing but its shadow shows in the picture. Equal radius and
    // length make the shadow round, and the fade height of 6 m is what the heights in the first
    // test are chosen around.
    GameObject& caster(glm::vec3 at) {
        Engine::BuildScope scope(e);
        auto& o = e.createObject("Caster");
        auto& s = o.addComponent<BlobShadow>();
        s.radius = s.length = 1.2f;
        s.strength = 0.5f;
        s.fadeHeight = 6;
        o.transform().setPosition(at);
        return o;
    }

    // Reads the green channel, 0 to 255, of the pixel that shows a world point. The point must lie
    // inside the picture.
    int brightness(const Renderer::Capture& c, glm::vec3 world) const {
        glm::vec3 p = camera->worldToScreenPoint(world, {kWidth, kHeight});
        return c.at(static_cast<int>(p.x), static_cast<int>(p.y)).g;
    }
};

}  // namespace

TEST(Renderer, BlobShadowsDarkenTheGroundUnderTheirCastersAndFadeWithHeight) {
    Floor f;
    if (!f.open()) GTEST_SKIP() << "no OpenGL context can be made";
    f.caster({-4, 0.5f, 0});
    f.caster({0, 3.f, 0});
    f.caster({4, 7.f, 0});  // above its fade height
    // A caster with a volume of its own still shades the floor, not itself.
    f.caster({0, 0.6f, 4}).addComponent<SphereCollider>(glm::vec3(0.f), 0.6f);
    f.e.runFrame(1.f / 30);

    f.renderer->setQualityLevel(1, false);
    ASSERT_TRUE(f.renderer->quality().shadows);
    Renderer::Capture on;
    ASSERT_TRUE(f.renderer->capture(on));
    // Read before the next capture, which replaces the counts with its own.
    const int shadowCalls = f.renderer->stats().drawCalls;
    // This point is 4 m from the nearest caster while a shadow reaches 1.2 m, so it gives the bare
    // floor to compare with.
    const int bare = f.brightness(on, {-4, 0, -4});
    const int low = f.brightness(on, {-4, 0, 0}), high = f.brightness(on, {0, 0, 0});
    EXPECT_LT(low, bare - 50);
    EXPECT_LT(high, bare - 10);
    EXPECT_GT(high, low + 15);
    EXPECT_NEAR(f.brightness(on, {4, 0, 0}), bare, 3);
    // The sphere of radius 0.6 is centred 0.6 m up and just touches the floor, so it fills the
    // space between the caster's centre and the ground.
    EXPECT_LT(f.brightness(on, {0, 0, 4}), bare - 50);

    f.renderer->setQualityLevel(0, false);
    ASSERT_FALSE(f.renderer->quality().shadows);
    Renderer::Capture off;
    ASSERT_TRUE(f.renderer->capture(off));
    EXPECT_NEAR(f.brightness(off, {-4, 0, 0}), f.brightness(off, {-4, 0, -4}), 3);
    EXPECT_EQ(f.renderer->stats().drawCalls, shadowCalls - 1);  // every shadow in one call
}

// Over the sea a shadow bends with the drawn waves: a flat disc was cut off
// along a straight line wherever a crest rose through it.
TEST(Renderer, AShadowOnTheWavesIsWholeWhereverACrestRises) {
    Floor f;
    if (!f.open()) GTEST_SKIP() << "no OpenGL context can be made";
    WaterSurface* sea;
    {
        Engine::BuildScope scope(f.e);
        auto& water = f.e.createObject("Sea");
        // The sea lies 1 m above the floor's top, and the caster below hangs 0.3 m over the
        // water's rest level.
        water.transform().setPosition({0, 1, 0});
        sea = &water.addComponent<WaterSurface>();
    }
    GameObject& caster = f.caster({0, 1.3f, 0});
    BlobShadow& shadow = *caster.getComponent<BlobShadow>();
    shadow.radius = shadow.length = 3.f;
    f.renderer->setQualityLevel(1, false);
    // Starts at the largest difference possible and keeps the smallest one found, so a single
    // bright spot in one frame is enough to fail.
    int worst = 255;
    for (int frame = 0; frame < 16; ++frame) {
        f.e.runFrame(0.37f);
        Renderer::Capture with, without;
        // Both pictures are taken of the same frame and differ in the shadow's strength alone, so
        // subtracting them cancels the waves' own light and dark.
        shadow.strength = 0.5f;
        ASSERT_TRUE(f.renderer->capture(with));
        shadow.strength = 0.f;
        ASSERT_TRUE(f.renderer->capture(without));
        // Round the middle of the disc, where it is evenly dark.
        const glm::vec3 eye = f.camera->transform().position();
        const double t = f.e.time().time();
        for (int i = 0; i < 32; ++i) {
            // A step of 0.3927 is a sixteenth of a turn. Even steps sample at 0.3 of the radius
            // and odd ones at 0.5, which is 0.9 m and 1.5 m here, well inside the rim.
            const float a = 0.3927f * static_cast<float>(i), r = (i % 2 ? 0.5f : 0.3f) * shadow.radius;
            const float x = r * std::cos(a), z = r * std::sin(a);
            // The sample sits on the wave as it is drawn for this eye and time. At the rest height
            // it would project to a neighbouring pixel whenever the water is up or down.
            const glm::vec3 at{x, sea->drawnHeightAt(x, z, t, eye), z};
            worst = std::min(worst, f.brightness(without, at) - f.brightness(with, at));
        }
    }
    EXPECT_GT(worst, 10) << "somewhere in its middle the shadow darkens the sea by only " << worst;
}
