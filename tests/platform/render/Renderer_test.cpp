/*
 * Draws small scenes off screen and checks the pixels, draw counts and messages that come back
 * from the Renderer. A test opens a Drawing, builds objects inside a BuildScope, runs a frame so
 * that the engine's state moves on, and takes a picture; world points are turned into pixels with
 * the scene's camera. Captured rows count from the bottom, so the sky has the high y values. Where
 * no GL context can be made the drawing tests skip. A few tests use TextRaster alone, both on its
 * own and as the reference for what the renderer draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <stb/stb_image.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleEffect.h"
#include "platform/scene/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRaster.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/Window.h"
#include "platform/store/KeyValueStore.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel3D.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// The size of the off-screen surface, also used by pixelOf() to project world points.
constexpr int kWidth = 480, kHeight = 270;

// An off-screen GL context and a renderer over it; the test skips when the
// machine cannot make one.
struct Drawing {
    Engine e;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    // Read by open(), so a test that wants one particular API sets it before that call.
    GlApi api = GlApi::Any;

    // Gives false when the window cannot be made or the renderer does not become active. The scene
    // stays empty and camera stays null until sea(), facingPlane() or the test itself makes one.
    bool open() {
        std::string why;
        auto w = Window::open(e, {.title = "test", .width = kWidth, .height = kHeight, .vsync = false, .samples = 0,
                                  .offscreen = true, .api = api},
                              &why);
        if (!w) return false;
        renderer = &e.addSystem<Renderer>(e, std::move(w));
        return renderer->active();
    }

    // Camera 14 m behind the origin and 6 up, looking slightly down, with sun and sea.
    void sea() {
        Engine::BuildScope scope(e);
        auto& cam = e.createObject("Camera");
        camera = &cam.addComponent<Camera>();
        cam.transform().setPosition({0, 6, -14});
        cam.transform().setEulerAngles({15, 0, 0});
        auto& sun = e.createObject("Sun");
        sun.addComponent<Light>();
        sun.transform().setEulerAngles({50, 30, 0});
        e.createObject("Settings").addComponent<RenderSettings>();
        e.createObject("Sea").addComponent<WaterSurface>();
    }

    // Opens no BuildScope of its own: the callers hold one round their calls.
    MeshRenderer& box(glm::vec3 at, glm::vec4 color, int layer = 0) {
        auto& o = e.createObject("Box");
        o.setLayer(layer);
        auto& m = o.addComponent<MeshRenderer>();
        m.mesh = Mesh::box();
        m.material.color = color;
        m.material.unlit = true;  // flat colour: easy to recognise on screen
        o.transform().setPosition(at);
        return m;
    }

    // A camera clearing to `clear` and a 4 m unlit plane stood up facing it 5 m ahead.
    MeshRenderer& facingPlane(glm::vec4 clear) {
        Engine::BuildScope scope(e);
        auto& cam = e.createObject("Camera");
        camera = &cam.addComponent<Camera>();
        camera->clearFlags = Camera::Clear::SolidColor;
        camera->clearColor = clear;
        auto& plane = e.createObject("Plane");
        auto& screen = plane.addComponent<MeshRenderer>();
        screen.mesh = Mesh::plane({4, 4});
        screen.material.unlit = true;
        plane.transform().setPosition({0, 0, 5});
        // The plane mesh lies flat facing up, and a pitch of -90 degrees turns that face back
        // towards the camera, which stands at the origin looking along z.
        plane.transform().setEulerAngles({-90, 0, 0});
        return screen;
    }

    // Takes the picture without running a frame, so it shows the state as it is now. A failed
    // capture is reported and an unfilled picture returned, since a function with a result cannot
    // stop the test.
    Renderer::Capture shot() {
        Renderer::Capture c;
        EXPECT_TRUE(renderer->capture(c));
        return c;
    }

    // Holds for pictures of kWidth by kHeight. The test that changes the screen's size projects
    // its points with that size instead.
    glm::ivec2 pixelOf(glm::vec3 world) const {
        glm::vec3 s = camera->worldToScreenPoint(world, {kWidth, kHeight});
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test.
#define OPEN_OR_SKIP(d)                                                  \
    do {                                                                 \
        if (!(d).open()) GTEST_SKIP() << "no OpenGL context can be made"; \
    } while (0)

bool near(glm::u8vec4 px, glm::vec3 rgb, int tolerance = 12) {
    return std::abs(px.r - static_cast<int>(rgb.r * 255)) <= tolerance &&
           std::abs(px.g - static_cast<int>(rgb.g * 255)) <= tolerance &&
           std::abs(px.b - static_cast<int>(rgb.b * 255)) <= tolerance;
}

bool reddish(glm::u8vec4 p) { return p.r > 150 && p.g < 90 && p.b < 90; }

// Puts both anchors on one point of the parent, so the size delta is the widget's full size and
// the position is an offset from that point. An anchor of {0, 1} is the parent's top left corner.
GameObject& widget(Engine& e, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 at) {
    auto& o = e.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.setAnchors(anchor, anchor);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return o;
}

}  // namespace

// One scene with something from each part of the picture: sky, sea, models and interface. The
// places to look are worked out from the camera and from the widgets' own screen rectangles, so
// the test does not depend on how the canvas is scaled.
TEST(Renderer, SeaSkyBoxesAndInterfaceLandWhereExpected) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    const glm::vec3 fillColour{1.f, 0.8f, 0.1f}, backColour{0.1f, 0.1f, 0.3f};
    GameObject* bar = nullptr;
    GameObject* label = nullptr;
    {
        Engine::BuildScope scope(d.e);
        d.box({-3, 1.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
        d.box({3, 1.5f, 0}, {0.1f, 0.9f, 0.1f, 1});
        auto& canvas = d.e.createObject("Canvas");
        canvas.addComponent<Canvas>();
        bar = &widget(d.e, "Bar", canvas, {0.5f, 0}, {400, 40}, {0, 60});
        bar->addComponent<Image>().color = glm::vec4(backColour, 1);
        auto& fill = d.e.createObject("Fill", bar);
        fill.addComponent<RectTransform>().fillParent();
        auto& fi = fill.addComponent<Image>();
        fi.color = glm::vec4(fillColour, 1);
        fi.type = ImageType::Filled;
        // The fill covers the whole bar as a rectangle; its fill amount is what leaves the right
        // half undrawn.
        fi.setFillAmount(0.5f);
        auto& panel = widget(d.e, "Panel", canvas, {0, 1}, {300, 60}, {170, -50});
        panel.addComponent<Image>().color = {0, 0, 0, 1};
        label = &d.e.createObject("Label", &panel);
        label->addComponent<RectTransform>().fillParent();
        auto& text = label->addComponent<Text>();
        text.text = "Score 120";
        text.fontSize = 48;
        text.alignment = TextAnchor::MiddleCenter;
    }
    d.e.runFrame(1.f / 30);
    Renderer::Capture c = d.shot();
    ASSERT_EQ(c.width, kWidth);
    ASSERT_EQ(c.height, kHeight);

    // The sky above, the sea below the horizon.
    glm::u8vec4 sky = c.at(kWidth / 2, kHeight - 5), sea = c.at(kWidth / 2, kHeight / 4);
    EXPECT_GT(sky.b, sky.r + 40) << "sky";
    EXPECT_GT(sea.g, sea.r + 30) << "sea";
    EXPECT_GT(sea.b, sea.r + 30) << "sea";
    EXPECT_NE(sky, sea);

    glm::ivec2 red = d.pixelOf({-3, 1.5f, 0}), green = d.pixelOf({3, 1.5f, 0});
    EXPECT_TRUE(reddish(c.at(red.x, red.y)));
    glm::u8vec4 g = c.at(green.x, green.y);
    EXPECT_TRUE(g.g > 150 && g.r < 90) << int(g.r) << "," << int(g.g) << "," << int(g.b);

    // The bar: its left half is the fill colour, its right half the background.
    Rect r = bar->getComponent<RectTransform>()->screenRect();
    // Samples close to both sides of the middle, at 45 and 55 percent, pin down where the fill
    // ends, and those at 25 and 75 percent show that the halves are solid.
    int y = static_cast<int>(r.center().y);
    EXPECT_TRUE(near(c.at(static_cast<int>(r.x + r.width * 0.25f), y), fillColour));
    EXPECT_TRUE(near(c.at(static_cast<int>(r.x + r.width * 0.45f), y), fillColour));
    EXPECT_TRUE(near(c.at(static_cast<int>(r.x + r.width * 0.55f), y), backColour));
    EXPECT_TRUE(near(c.at(static_cast<int>(r.x + r.width * 0.75f), y), backColour));

    // The label: white glyphs on the black panel, inside its rectangle only.
    Rect lr = label->getComponent<RectTransform>()->screenRect();
    // Counts nearly white and nearly black pixels and leaves the soft edges of the glyphs out of
    // both. There must be enough white for the text to be there, and more black than white, or the
    // label would be a filled block.
    int bright = 0, dark = 0;
    for (int py = static_cast<int>(lr.y); py < static_cast<int>(lr.y + lr.height); ++py)
        for (int px = static_cast<int>(lr.x); px < static_cast<int>(lr.x + lr.width); ++px) {
            glm::u8vec4 p = c.at(px, py);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
            if (p.r < 20 && p.g < 20 && p.b < 20) ++dark;
        }
    EXPECT_GT(bright, 60);
    EXPECT_GT(dark, bright);
    // Eight pixels in from the corner is outside the centred text, so the panel shows there.
    EXPECT_TRUE(near(c.at(static_cast<int>(lr.x + 8), static_cast<int>(lr.y + 8)), {0, 0, 0}));
}

TEST(Renderer, SameStateSamePictureAndTheSeaMovesWithGameTime) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    d.e.runFrame(1.f / 30);
    // Two pictures with no frame between them must match byte for byte, so nothing drawn may
    // depend on the wall clock. The other tests that compare two pictures of one state rest on
    // this.
    Renderer::Capture a = d.shot(), b = d.shot();
    EXPECT_EQ(a.rgba, b.rgba);
    // Fifteen frames of a thirtieth make half a second of game time.
    for (int i = 0; i < 15; ++i) d.e.runFrame(1.f / 30);
    Renderer::Capture later = d.shot();
    EXPECT_NE(a.rgba, later.rgba);
}

TEST(Renderer, DrawCallsGrowWithMaterialKindsNotObjects) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    // Lays the boxes out in rows of twenty: box 45 goes to x = -5 in the third row, at y = 3. They
    // share mesh, colour and material, so one more box is no new kind.
    auto addBoxes = [&](int from, int to) {
        Engine::BuildScope scope(d.e);
        for (int i = from; i < to; ++i) d.box({(i % 20) - 10.f, 1.f + static_cast<float>(i / 20), 10.f}, {1, 1, 1, 1});
    };
    addBoxes(0, 20);
    d.e.runFrame(1.f / 30);
    d.shot();
    // A copy, because the next picture overwrites the renderer's counts.
    const Renderer::FrameStats few = d.renderer->stats();
    addBoxes(20, 200);
    d.e.runFrame(1.f / 30);
    d.shot();
    const Renderer::FrameStats many = d.renderer->stats();
    EXPECT_EQ(few.objects, 20);
    EXPECT_EQ(many.objects, 200);
    // Ten times the boxes, and the same number of calls.
    EXPECT_EQ(many.drawCalls, few.drawCalls);

    // A second texture and a see-through kind each add a call.
    {
        Engine::BuildScope scope(d.e);
        // Differs from the other boxes in its texture alone, and the next one is see-through, so
        // each needs a call of its own.
        d.box({0, 3, 10}, {1, 1, 1, 1}).material.texture = "sand";
        d.box({1, 3, 10}, {1, 1, 1, 0.5f}).material.transparent = true;
    }
    d.e.runFrame(1.f / 30);
    d.shot();
    EXPECT_EQ(d.renderer->stats().drawCalls, few.drawCalls + 2);
}

TEST(Renderer, CullsByViewLayerDistanceAndMask) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    // Looking level from (0, 6, -14), so the boxes at height 6 lie straight ahead.
    d.camera->transform().setEulerAngles({0, 0, 0});
    // The box at z = 40 is 54 m from the camera and the one at z = 90 is 104 m, on either side of
    // this limit. Layer 0 has no such limit set, and its box at 104 m is drawn.
    d.camera->layerCullDistances[9] = 70;
    struct Case {
        const char* name;
        glm::vec3 at;
        int layer;
        bool drawn;
    } cases[] = {
        {"layer 9 near", {0, 6, 40}, 9, true},
        {"layer 9 beyond its distance", {0, 6, 90}, 9, false},
        {"layer 0 as far", {0, 6, 90}, 0, true},
        {"behind the camera", {0, 6, -40}, 0, false},
        {"off to the side", {200, 6, 10}, 0, false},
        {"layer the camera masks out", {0, 6, 20}, 5, false},
    };
    // Clears the bit of layer 5 and leaves the others set, so that box is dropped though it stands
    // in plain view.
    d.camera->cullingMask = ~(1u << 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer* m;
        {
            Engine::BuildScope scope(d.e);
            m = &d.box(c.at, {1, 0, 0, 1}, c.layer);
            m->gameObject().transform().setLocalScale({4, 4, 4});
        }
        d.e.runFrame(1.f / 30);
        Renderer::Capture shot = d.shot();
        // The sea is not among the counted objects, so the box is the one that is either drawn or
        // culled. A box on a masked layer counts as culled as well.
        EXPECT_EQ(d.renderer->stats().objects, c.drawn ? 1 : 0);
        EXPECT_EQ(d.renderer->stats().culled, c.drawn ? 0 : 1);
        if (c.drawn) {
            glm::ivec2 p = d.pixelOf(c.at);
            EXPECT_TRUE(reddish(shot.at(p.x, p.y)));
        }
        // Removed at once, so the next row again starts with no box in the scene.
        d.e.destroyNow(m->gameObject());
    }
}

TEST(Renderer, TextureOffsetScrollsTheMaterial) {
    Drawing d;
    OPEN_OR_SKIP(d);
    Pictures* pictures = d.e.system<Pictures>();
    ASSERT_NE(pictures, nullptr);
    // Left half red, right half blue.
    std::vector<std::uint8_t> px(2 * 1 * 4);
    // Two pixels of four bytes: red and alpha of the first, then blue and alpha of the second.
    px[0] = 255, px[3] = 255, px[6] = 255, px[7] = 255;
    ASSERT_TRUE(pictures->set("halves", 2, 1, px));
    MeshRenderer* screen = &d.facingPlane({0, 0, 0, 1});
    screen->material.texture = "halves";
    d.e.runFrame(1.f / 30);
    // The plane is 4 m wide, so these points lie a quarter of the way in from either side, in the
    // middle of each half.
    glm::ivec2 left = d.pixelOf({-1, 0, 5}), right = d.pixelOf({1, 0, 5});
    Renderer::Capture before = d.shot();
    // Half a texture further on, the left point reads what was at three quarters, blue, and the
    // right one wraps past the edge back to red. No frame is run in between: the material is read
    // when the picture is taken.
    screen->material.textureOffset = {0.5f, 0};
    Renderer::Capture after = d.shot();
    auto redOf = [](glm::u8vec4 p) { return p.r > 150 && p.b < 100; };
    auto blueOf = [](glm::u8vec4 p) { return p.b > 150 && p.r < 100; };
    EXPECT_TRUE(redOf(before.at(left.x, left.y)));
    EXPECT_TRUE(blueOf(before.at(right.x, right.y)));
    EXPECT_TRUE(blueOf(after.at(left.x, left.y)));
    EXPECT_TRUE(redOf(after.at(right.x, right.y)));
}

TEST(Renderer, AFarTextureShowsTheMeanOfItsPixels) {
    Drawing d;
    OPEN_OR_SKIP(d);
    Pictures* pictures = d.e.system<Pictures>();
    ASSERT_NE(pictures, nullptr);
    // Red and blue pixels in a checker, tiled so densely that only its
    // smallest mip levels are read; odd sizes halve down to 1x1 too.
    const glm::ivec2 sizes[] = {{64, 64}, {45, 7}};
    // The background is green, a colour the checker does not have, so a plane that is missing or
    // see-through fails the check on green.
    MeshRenderer* screen = &d.facingPlane({0, 1, 0, 1});
    for (const glm::ivec2 size : sizes) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size.x * size.y * 4), 0);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                std::uint8_t* p = &px[static_cast<std::size_t>((y * size.x + x) * 4)];
                // Where x + y is odd the pixel is blue, otherwise red, so about half of the pixels
                // are of each colour.
                p[(x + y) % 2 ? 2 : 0] = 255;
                p[3] = 255;
            }
        // Each size gets its own name, so the second is a new picture and not a replacement of the
        // first.
        const std::string name = "checker" + std::to_string(size.x);
        ASSERT_TRUE(pictures->set(name, size.x, size.y, px));
        screen->material.texture = name;
        // Repeats the picture 64 times each way across the plane's 4 m.
        screen->material.textureScale = {64, 64};
        d.e.runFrame(1.f / 30);
        const glm::ivec2 at = d.pixelOf({0, 0, 5});
        const glm::u8vec4 seen = d.shot().at(at.x, at.y);
        // Half the pixels at 255 and half at 0 have a mean of about 127. A reading near 255 or 0
        // would be one pixel picked out of the checker instead of the average.
        EXPECT_NEAR(seen.r, 127, 30) << size.x << "x" << size.y;
        EXPECT_LT(seen.g, 20) << size.x << "x" << size.y;
        EXPECT_NEAR(seen.b, 127, 30) << size.x << "x" << size.y;
    }
}

TEST(Renderer, BelowTheSurfaceTheWaterLookTakesOver) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    d.e.runFrame(1.f / 30);
    Renderer::Capture above = d.shot();
    // The sea's rest level is y = 0, so this is 6 m under it. The camera is moved without running
    // a frame, and the picture follows where it is now.
    d.camera->transform().setPosition({0, -6, -14});
    d.camera->transform().setEulerAngles({0, 0, 0});
    Renderer::Capture below = d.shot();
    // Straight ahead is thick blue-green water; above the horizon was sky.
    glm::u8vec4 ahead = below.at(kWidth / 2, kHeight / 2 - 20);
    // Water that is merely tinted would still be bright in red; the limit of 80 asks for the dark,
    // thick look.
    EXPECT_GT(ahead.g, ahead.r + 30);
    EXPECT_GT(ahead.b, ahead.r + 30);
    EXPECT_LT(ahead.r, 80);
    EXPECT_NE(above.at(kWidth / 2, kHeight - 5), below.at(kWidth / 2, kHeight - 5));
}

// Seen from straight above, the sea running up a gentle slope: its edge is
// the waves' own smooth curve, not the drawn grid's triangles cutting the
// slope (each a corner on the sand).
TEST(Renderer, TheSeasEdgeOnAShoreIsASmoothCurve) {
    Drawing d;
    OPEN_OR_SKIP(d);
    // Waves running along the shore, gentler than the slope so the edge is one line across
    // the picture, on a grid centred out at sea (as under a camera behind the shark).
    constexpr float kSlope = 4.5f, kEdgeZ = 10.f;
    WaterSurface* water = nullptr;
    {
        Engine::BuildScope scope(d.e);
        auto& cam = d.e.createObject("Camera");
        d.camera = &cam.addComponent<Camera>();
        // Straight above the line where the sand meets the rest level, with a pitch of 90 degrees
        // to look down on it.
        cam.transform().setPosition({0, 9, kEdgeZ});
        cam.transform().setEulerAngles({90, 0, 0});
        d.e.createObject("Settings").addComponent<RenderSettings>();
        auto& sea = d.e.createObject("Sea");
        sea.transform().setPosition({0, 0, kEdgeZ - 10});
        water = &sea.addComponent<WaterSurface>();
        // With the grid following the camera it would be centred under the picture; here it has to
        // stay 10 m out from the edge.
        water->followCamera = false;
        water->wind = {1.f, 0.f};
        water->waveHeight = 0.25f;
        // Red sand rising out of the sea at kEdgeZ.
        MeshRenderer& sand = d.box({0, 0, kEdgeZ}, {1, 0, 0, 1});
        sand.mesh = Mesh::box({80, 0.1f, 80});
        auto& t = sand.gameObject().transform();
        // A negative pitch lifts the far end, so the sand rises towards larger z and the sea lies
        // on the side of smaller z.
        t.setEulerAngles({-kSlope, 0, 0});
        const glm::vec3 up = t.up();
        // The box is 0.1 m thick, so moving its centre half of that down along its normal makes
        // the top face pass through the edge line at height 0.
        t.setPosition(glm::vec3(0, 0, kEdgeZ) - up * 0.05f);
        // The plane is given as its normal and the dot product of the normal with a point on it.
        // It describes the sand's top face, and has to change along with the slope or the edge
        // position.
        water->shorePlane = glm::vec4(up, glm::dot(up, glm::vec3(0, 0, kEdgeZ)));
        // The 80 m of sand reach 40 m each way from x = 0 and from z = kEdgeZ, which gives these
        // limits in x and then z.
        water->shoreSpan = {-40, 40, -30, 50};
    }
    d.e.runFrame(1.f / 30);
    for (int frame = 0; frame < 3; ++frame) {
        d.e.runFrame(0.7f);
        const Renderer::Capture shot = d.shot();
        // Per column, the first row of bare sand counting from the sea's side.
        const bool seaAtTop = !reddish(shot.at(kWidth / 2, kHeight - 1));
        std::vector<int> edge;
        for (int x = 0; x < kWidth; ++x) {
            int found = -1;
            for (int i = 0; i < kHeight && found < 0; ++i) {
                const int y = seaAtTop ? kHeight - 1 - i : i;
                const glm::u8vec4 p = shot.at(x, y);
                // Stricter than reddish(): sand still tinted by a film of water does not count as
                // bare.
                if (p.r > 235 && p.g < 25 && p.b < 25) found = i;
            }
            // A value of -1 means no bare sand in the column and 0 means sand right at the sea's
            // side of the picture. Either way the column has no edge to measure.
            ASSERT_GT(found, 0) << "column " << x << ": the sea reaches across the picture, or not into it";
            edge.push_back(found);
        }
        // A corner bends the edge over a few pixels; the waves bend it over metres.
        constexpr int kSpan = 12;
        int worst = 0, at = 0;
        for (int x = kSpan; x + kSpan < kWidth; ++x) {
            // The second difference of the edge, which is 0 for a straight line at whatever slant.
            // Rows 100, 106, 112 give 0, while 100, 110, 100 give 20.
            const int bend = std::abs(edge[x - kSpan] - 2 * edge[x] + edge[x + kSpan]);
            if (bend > worst) worst = bend, at = x;
        }
        // Over 12 columns to either side the edge may leave a straight line by up to 6 pixels in
        // this measure, which leaves room for rounding to whole rows and for the waves' own curve.
        EXPECT_LE(worst, 6) << "frame " << frame << ": the edge bends by " << worst << " px at column " << at;
    }
}

TEST(Renderer, CanvasGroupAlphaFadesEverythingBelowIt) {
    Drawing d;
    OPEN_OR_SKIP(d);
    CanvasGroup* group;
    GameObject* box;
    {
        Engine::BuildScope scope(d.e);
        auto& cam = d.e.createObject("Camera");
        d.camera = &cam.addComponent<Camera>();
        d.camera->clearFlags = Camera::Clear::SolidColor;
        d.camera->clearColor = {0, 0, 0, 1};
        auto& canvas = d.e.createObject("Canvas");
        canvas.addComponent<Canvas>();
        auto& page = widget(d.e, "Page", canvas, {0.5f, 0.5f}, {600, 400}, {0, 0});
        // The group sits on the page, while the image it has to fade is on a child of that page.
        group = &page.addComponent<CanvasGroup>();
        box = &widget(d.e, "Box", page, {0.5f, 0.5f}, {200, 200}, {0, 0});
        box->addComponent<Image>().color = {1, 1, 1, 1};
    }
    d.e.runFrame(1.f / 30);
    struct Case {
        float alpha;
        // A white box over black, so the grey seen is the alpha itself: 0.5 * 255 is about 128.
        int grey;
    } cases[] = {{1.f, 255}, {0.5f, 128}, {0.f, 0}};
    for (const Case& c : cases) {
        // Takes effect in the next picture without a frame being run.
        group->setAlpha(c.alpha);
        Renderer::Capture shot = d.shot();
        glm::vec2 centre = box->getComponent<RectTransform>()->screenCenter();
        glm::u8vec4 p = shot.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
        EXPECT_NEAR(p.r, c.grey, 3) << c.alpha;
    }
}

TEST(Renderer, ScreenshotWritesAPng) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    d.e.runFrame(1.f / 30);
    testing_support::TempDir dir;
    std::string file = (dir.path() / "shot.png").string();
    EXPECT_EQ(d.renderer->screenshot(file), "");
    int w = 0, h = 0, n = 0;
    // Read back with another library than the one that wrote it, and the first pixel in data is
    // the top left one of the file.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // The first row of the file is the top of the screen: sky.
    EXPECT_GT(data[2], data[0] + 40);
    stbi_image_free(data);
    // The directory does not exist, so the text returned must give a reason.
    EXPECT_NE(d.renderer->screenshot((dir.path() / "missing" / "x.png").string()), "");
}

// A renderer built on no window stays inactive but has to be harmless: a frame runs with a camera
// in the scene, and pictures are refused instead of crashing.
TEST(Renderer, WithoutAWindowNothingIsDrawn) {
    Engine e;
    auto& r = e.addSystem<Renderer>(e, nullptr);
    EXPECT_FALSE(r.active());
    e.createObject("Camera").addComponent<Camera>();
    e.runFrame(1.f / 30);
    Renderer::Capture c;
    EXPECT_FALSE(r.capture(c));
    EXPECT_NE(r.screenshot("/tmp/never.png"), "");
    EXPECT_EQ(r.stats().drawCalls, 0);
}

TEST(Renderer, LabelsAndParticlesDrawWhereTheirObjectsAre) {
    Drawing d;
    OPEN_OR_SKIP(d);
    ParticleEffect* fx;
    {
        Engine::BuildScope scope(d.e);
        auto& cam = d.e.createObject("Camera");
        d.camera = &cam.addComponent<Camera>();
        d.camera->clearFlags = Camera::Clear::SolidColor;
        d.camera->clearColor = {0, 0, 0, 1};
        auto& label = d.e.createObject("Label");
        auto& l = label.addComponent<TextLabel3D>();
        l.text = "+100";
        l.characterSize = 1.5f;
        label.transform().setPosition({-2, 0, 8});
        auto& splash = d.e.createObject("Splash");
        fx = &splash.addComponent<ParticleEffect>();
        // Keeps the effect going, so there are particles on screen when the picture is taken after
        // half a second.
        fx->loop = true;
        fx->startSpeed = 0.5f;
        fx->startSize = 0.6f;
        splash.transform().setPosition({2.5f, 0, 8});
    }
    for (int i = 0; i < 15; ++i) d.e.runFrame(1.f / 30);
    // Counts bright pixels in a box of 81 by 61 round the point. The two objects stand 4.5 m apart
    // at the same depth, so that neither count takes in the other one.
    auto brightAround = [&](const Renderer::Capture& c, glm::vec3 at) {
        glm::ivec2 p = d.pixelOf(at);
        int n = 0;
        for (int y = p.y - 30; y <= p.y + 30; ++y)
            for (int x = p.x - 40; x <= p.x + 40; ++x) n += c.at(x, y).r > 150;
        return n;
    };
    Renderer::Capture on = d.shot();
    EXPECT_GT(brightAround(on, {-2, 0, 8}), 40);
    EXPECT_GT(brightAround(on, {2.5f, 0, 8}), 40);
    // The picture after this is taken without a frame between, so stop() has to take away the
    // particles already in the air as well. The label must not be touched by it.
    fx->stop();
    Renderer::Capture off = d.shot();
    EXPECT_EQ(brightAround(off, {2.5f, 0, 8}), 0);
    EXPECT_GT(brightAround(off, {-2, 0, 8}), 40);
}

// Two drawings use one store, one after the other. The first tries the levels and leaves one
// chosen with F4; the second must start with that choice.
TEST(Renderer, QualityLevelPersistsAndEveryLevelDrawsTheSameScene) {
    testing_support::TempDir dir;
    std::string why;
    // Declared outside the inner block, so the store outlives both drawings that point to it.
    auto store = KeyValueStore::open(dir.path(), &why);
    ASSERT_TRUE(store) << why;
    int chosen = -1;
    {
        Drawing d;
        // Set before the renderer is made, because the level is already checked right after
        // opening.
        d.e.setStore(store.get());
        OPEN_OR_SKIP(d);
        // No saved choice: multisampling only where the GPU is real.
        EXPECT_EQ(d.renderer->qualityLevel(), d.renderer->softwareRasterizer() ? 1 : 2);
        // and on a software rasteriser a smaller scene.
        EXPECT_EQ(d.renderer->quality().resolutionScale, d.renderer->softwareRasterizer() ? 0.75f : 1.f);
        d.sea();
        {
            Engine::BuildScope scope(d.e);
            d.box({-3, 1.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
        }
        for (int level : {0, 1, 2}) {
            d.renderer->setQualityLevel(level, false);
            d.e.runFrame(1.f / 30);
            Renderer::Capture c = d.shot();
            // The picture keeps the window's size even at levels that draw the scene smaller.
            ASSERT_EQ(c.width, kWidth) << level;
            glm::ivec2 red = d.pixelOf({-3, 1.5f, 0});
            EXPECT_TRUE(reddish(c.at(red.x, red.y))) << "level " << level;
            EXPECT_GT(c.at(kWidth / 2, kHeight - 5).b, c.at(kWidth / 2, kHeight - 5).r + 40) << "level " << level;
        }
        // F4 steps to the next level and keeps it.
        d.e.input().tapKey(Key::F4);
        d.e.runFrame(1.f / 30);
        chosen = d.renderer->qualityLevel();
        EXPECT_EQ(chosen, 0);  // after high comes low
        EXPECT_EQ(store->getInt("GraphicsQuality", -1), chosen);
        EXPECT_EQ(d.renderer->quality().msaa, 0);
        EXPECT_LT(d.renderer->quality().resolutionScale, 1.f);
        // Its notice shows for two seconds of the game's clock, however fast the frames come.
        EXPECT_EQ(d.renderer->notice().rfind("Quality: Low", 0), 0u) << d.renderer->notice();
        // Sixty frames of a thirtieth are the two seconds after which the notice has to be gone.
        for (int i = 0; i < 60; ++i) d.e.runFrame(1.f / 30);
        EXPECT_EQ(d.renderer->notice(), "");
    }
    Drawing again;
    again.e.setStore(store.get());
    OPEN_OR_SKIP(again);
    EXPECT_EQ(again.renderer->qualityLevel(), chosen);
}

// The window has no depth buffer of its own: at full size and without
// multisampling too, what stands nearer hides what stands behind it.
TEST(Renderer, NearerHidesFartherAtEverySceneSize) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    {
        Engine::BuildScope scope(d.e);
        // The red box is 1 m wide and 10 m from the camera. The green one behind it is three times
        // as large, so it shows on both sides of the red one.
        d.box({0, 1.5f, -4}, {0.9f, 0.1f, 0.1f, 1});
        d.box({0, 1.5f, 2}, {0.1f, 0.9f, 0.1f, 1}).transform().setLocalScale(glm::vec3(3.f));
    }
    for (const Renderer::Quality& q : {Renderer::Quality{.msaa = 0, .resolutionScale = 1.f},
                                       Renderer::Quality{.msaa = 0, .resolutionScale = 0.75f},
                                       Renderer::Quality{.msaa = 4, .resolutionScale = 1.f}}) {
        // Sets the values directly instead of choosing a level, which makes it possible to test
        // full size without multisampling.
        d.renderer->setQuality(q);
        d.e.runFrame(1.f / 30);
        Renderer::Capture c = d.shot();
        const glm::ivec2 at = d.pixelOf({0, 1.5f, -4});
        EXPECT_TRUE(reddish(c.at(at.x, at.y))) << "msaa " << q.msaa << ", scale " << q.resolutionScale;
        // At x = 1.2 the point is inside the green box's half width of 1.5, and the line of sight
        // to it passes beside the red box.
        const glm::ivec2 side = d.pixelOf({1.2f, 1.5f, 2});
        EXPECT_GT(c.at(side.x, side.y).g, 150) << "the far box shows beside the near one";
    }
}

// Opens a desktop core context and an ES one in turn and compares what the window says, what epoxy
// says and what the driver's version string says. The test is skipped as a whole if one of the two
// cannot be made.
TEST(Renderer, EachContextIsTheApiAskedFor) {
    for (GlApi api : {GlApi::Core, GlApi::Es}) {
        Drawing d;
        d.api = api;
        OPEN_OR_SKIP(d);
        const bool es = api == GlApi::Es;
        // The GL strings can be read once open() has made a context current.
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const std::string glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
        EXPECT_EQ(d.renderer->window()->es(), es) << version;
        EXPECT_EQ(epoxy_is_desktop_gl(), !es) << version;
        // Epoxy gives the version as ten times the major number plus the minor one, so 33 is 3.3
        // and 30 is 3.0.
        EXPECT_GE(epoxy_gl_version(), es ? 30 : 33) << version;
        if (es) {
            EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;
            EXPECT_EQ(glsl.rfind("OpenGL ES GLSL ES 3.", 0), 0u) << glsl;
        } else {
            EXPECT_EQ(version.find("OpenGL ES"), std::string::npos) << version;
        }
    }
}

// The same scene (sea, lit and unlit models, a texture, text and a rounded
// panel) at every quality preset and multisampled at a smaller size: resolved, then stretched.
TEST(Renderer, OpenGlEsDrawsWhatCoreDrawsAtEveryQuality) {
    // Draws the scene with one API and adds a picture per quality to out; false means there is no
    // such context. The drawing is gone when it returns, so the two contexts do not exist side by
    // side.
    auto draw = [](GlApi api, std::vector<Renderer::Capture>& out) {
        Drawing d;
        d.api = api;
        if (!d.open()) return false;
        d.sea();
        {
            Engine::BuildScope scope(d.e);
            d.box({-3, 1.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
            MeshRenderer& lit = d.box({3, 1.5f, 2}, {0.8f, 0.8f, 0.8f, 1});
            // Undoes what box() sets, so that lighting and the texture are part of the comparison
            // too.
            lit.material.unlit = false;
            lit.material.texture = "sand";
            lit.transform().setEulerAngles({20, 35, 0});
            auto& canvas = d.e.createObject("Canvas");
            canvas.addComponent<Canvas>();
            auto& panel = widget(d.e, "Panel", canvas, {0, 1}, {300, 60}, {170, -50});
            auto& img = panel.addComponent<Image>();
            img.color = {0, 0, 0, 0.7f};
            auto& label = d.e.createObject("Label", &panel);
            label.addComponent<RectTransform>().fillParent();
            auto& text = label.addComponent<Text>();
            text.text = "Score 120";
            text.fontSize = 40;
            text.alignment = TextAnchor::MiddleCenter;
        }
        for (const Renderer::Quality& q : {Renderer::preset(0), Renderer::preset(1), Renderer::preset(2),
                                           Renderer::Quality{.msaa = 4, .resolutionScale = 0.75f}}) {
            d.renderer->setQuality(q);
            // The sea moves on with each frame. Both APIs go through the same steps in the same
            // order, so pictures with the same index show the same moment.
            d.e.runFrame(1.f / 30);
            out.push_back(d.shot());
        }
        return true;
    };
    std::vector<Renderer::Capture> core, es;
    if (!draw(GlApi::Core, core) || !draw(GlApi::Es, es)) GTEST_SKIP() << "no OpenGL 3.3 core and ES 3.0 contexts here";
    ASSERT_EQ(core.size(), es.size());
    for (std::size_t i = 0; i < core.size(); ++i) {
        ASSERT_EQ(core[i].rgba.size(), es[i].rgba.size());
        // Two limits, because they catch different things: the mean a slight shift over the whole
        // picture, the maximum a few pixels that are far off.
        auto diff = testing_support::pictureDifference(core[i].rgba, es[i].rgba);
        // The same rasteriser at the same precision: only rounding may differ.
        EXPECT_LE(diff.worstMean(), 0.5) << "quality " << i << ": " << diff;
        EXPECT_LE(diff.worstMax(), 16) << "quality " << i << ": " << diff;
    }
}

namespace {
// Follows its target in the physics step, as the game's follow camera does.
struct StepFollower : Component {
    GameObject* target = nullptr;
    // Counts the physics steps, which the test uses to tell steps from drawn frames.
    int steps = 0;
    void onPhysicsStep() override {
        ++steps;
        transform().setPosition(target->transform().position() + glm::vec3(0, 4, -10));
    }
};
}  // namespace

// Physics takes 50 steps a second and the screen 60 frames, so ten frames in a second have no step
// of their own. Drawn straight from the body's position, those would repeat the picture before
// them and the motion would stutter. The test asks that the drawn place moves in every frame, for
// the body and for a camera that moves in the physics step.
TEST(Renderer, AtSixtyFramesASecondEveryFrameDrawsTheBodyAndCameraFurtherOn) {
    Drawing d;
    d.e.addSystem<PhysicsWorld>(d.e);
    OPEN_OR_SKIP(d);
    d.renderer->drawEveryFrame = true;  // as in a window
    GameObject* shark = nullptr;
    StepFollower* follow = nullptr;
    {
        Engine::BuildScope scope(d.e);
        d.sea();
        shark = &d.box({0, 1, 0}, {0.9f, 0.1f, 0.1f, 1}).gameObject();
        auto& body = shark->addComponent<RigidBody>();
        // Without gravity and drag the body keeps its 4 m/s, so it should move on evenly.
        body.setUseGravity(false);
        body.setDrag(0);
        follow = &d.camera->gameObject().addComponent<StepFollower>();
        follow->target = shark;
    }
    shark->getComponent<RigidBody>()->setVelocity({4, 0, 0});
    // A few frames first, so that there are steps to draw between before the measuring starts.
    for (int i = 0; i < 6; ++i) d.e.runFrame(1.f / 60);
    const int stepsBefore = follow->steps;
    // Column 3 of the matrix is the translation, and its x is the direction of travel.
    float lastShark = d.renderer->drawnMatrix(*shark)[3].x;
    float lastCamera = d.renderer->drawnMatrix(d.camera->gameObject())[3].x;
    for (int frame = 0; frame < 60; ++frame) {
        d.e.runFrame(1.f / 60);
        const float s = d.renderer->drawnMatrix(*shark)[3].x;
        const float c = d.renderer->drawnMatrix(d.camera->gameObject())[3].x;
        // At 4 m/s a frame covers about 0.067 m. Asking for more than 0.02 leaves room for uneven
        // spacing but fails a frame that stands still.
        EXPECT_GT(s, lastShark + 0.02f) << "frame " << frame;
        EXPECT_GT(c, lastCamera + 0.02f) << "frame " << frame;
        // Drawn between the last two steps: never ahead of where the body is.
        EXPECT_LE(s, shark->transform().position().x + 1e-4f);
        lastShark = s;
        lastCamera = c;
    }
    // Sixty frames of a sixtieth are one second, which is 50 steps of 0.02 s.
    EXPECT_EQ(follow->steps - stepsBefore, 50);  // the step itself is unchanged
}

// The atlas draws a string pixel for pixel as its own block of glyphs would.
TEST(Renderer, TextFromTheAtlasHasTheGlyphsPixelsExactly) {
    Drawing d;
    OPEN_OR_SKIP(d);
    GameObject* label = nullptr;
    {
        Engine::BuildScope scope(d.e);
        auto& canvas = d.e.createObject("Canvas");
        canvas.addComponent<Canvas>();
        auto& panel = widget(d.e, "Panel", canvas, {0.5f, 0.5f}, {460, 120}, {0, 0});
        panel.addComponent<Image>().color = {0, 0, 0, 1};
        label = &d.e.createObject("Label", &panel);
        label->addComponent<RectTransform>().fillParent();
        auto& text = label->addComponent<Text>();
        text.text = "Apex Tide 120";
        text.fontSize = 32;
        text.alignment = TextAnchor::MiddleCenter;
        // Other strings first, so this one is not at the atlas's corner.
        auto& other = widget(d.e, "Other", canvas, {0, 0}, {200, 40}, {100, 20});
        other.addComponent<Text>().text = "Humans : 3 / 7";
    }
    d.e.runFrame(1.f / 30);
    Renderer::Capture c = d.shot();
    const Rect r = label->getComponent<RectTransform>()->screenRect();
    // The label fills a panel 460 units wide, so the width on screen divided by 460 is the canvas
    // scale. At a scale of one half, a font size of 32 would be rendered at 16 pixels.
    const int px = static_cast<int>(std::lround(32.f * r.width / 460.f));
    TextRaster raster;
    ASSERT_TRUE(raster.ready());
    TextRaster::Block block;
    // The same text, size, wrap width and alignment as the label has, so the block holds the
    // pixels the screen should show.
    ASSERT_TRUE(raster.render("Apex Tide 120", px, false, "", static_cast<int>(std::lround(r.width)), TextRaster::Center, block));
    // Where the block's lower-left lands: centred in the rectangle, on whole pixels.
    const int x0 = static_cast<int>(std::lround(r.x + (r.width - static_cast<float>(block.width)) * 0.5f));
    const int y0 = static_cast<int>(std::lround(r.y + (r.height - static_cast<float>(block.height)) * 0.5f));
    int worst = 0, lit = 0;
    for (int by = 0; by < block.height; ++by)
        for (int bx = 0; bx < block.width; ++bx) {
            // Block rows run from the top; white glyphs over the black panel.
            const std::uint8_t a = block.rgba[(static_cast<std::size_t>(block.height - 1 - by) * block.width + bx) * 4 + 3];
            const glm::u8vec4 got = c.at(x0 + bx, y0 + by);
            // White over black with alpha a gives the value a in each channel, so green can be
            // compared with the alpha directly.
            worst = std::max(worst, std::abs(static_cast<int>(got.g) - static_cast<int>(a)));
            lit += a > 128;
        }
    // Makes sure the block has glyphs in it; two empty pictures would agree as well.
    EXPECT_GT(lit, 100);
    EXPECT_LE(worst, 2);
}

// A line that fits its wrap width is as wide as itself, so a label in a wide
// rectangle still fits the text atlas.
TEST(Renderer, ALineThatFitsIsAsWideAsItselfNotAsItsWrapWidth) {
    TextRaster raster;
    if (!raster.ready()) GTEST_SKIP() << "no font";
    TextRaster::Block one, wrapped;
    // The wrap width of 2000 is far more than the line needs, and the block must not be padded out
    // to it.
    ASSERT_TRUE(raster.render("APEX TIDE", 60, true, "", 2000, TextRaster::Center, one));
    EXPECT_LT(one.width, 1000);
    // The same text with a wrap width of 0 is the measure: both must be equally wide.
    ASSERT_TRUE(raster.render("APEX TIDE", 60, true, "", 0, TextRaster::Center, wrapped));
    EXPECT_EQ(one.width, wrapped.width);
    ASSERT_TRUE(raster.render("a long line that has to wrap somewhere", 30, false, "", 200, TextRaster::Center, wrapped));
    EXPECT_LE(wrapped.width, 200);
    // The long text is set at half the size of the first, so being taller shows that it really was
    // broken into several lines.
    EXPECT_GT(wrapped.height, one.height);
}

// A face is opened once and resized: a string drawn after other sizes and
// weights of it has the very pixels of one drawn by a fresh raster.
TEST(Renderer, TextDrawnAfterOtherSizesHasTheSamePixels) {
    TextRaster used;
    if (!used.ready()) GTEST_SKIP() << "no font";
    struct Case {
        const char* text;
        int size;
        bool bold;
        int wrap;
    };
    // The same string appears at two sizes, and regular and bold take turns, so a size or weight
    // left over from the call before would show in the pixels.
    const Case cases[] = {{"Humans : 3 / 7", 24, false, 0},
                          {"LEVEL COMPLETE", 60, true, 0},
                          {"a long line that has to wrap somewhere", 30, false, 200},
                          {"Humans : 3 / 7", 13, false, 0},
                          {"Score 1200", 24, true, 0}};
    TextRaster::Block warm;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            ASSERT_TRUE(used.render(c.text, c.size, c.bold, "", c.wrap, TextRaster::Center, warm)) << c.text;
            // The first round just takes the raster through all the sizes and weights. The second
            // compares, so even the first string is checked after the others have been drawn.
            if (round == 0) continue;
            // A new raster for every comparison, with nothing drawn by it before.
            TextRaster fresh;
            TextRaster::Block first;
            ASSERT_TRUE(fresh.render(c.text, c.size, c.bold, "", c.wrap, TextRaster::Center, first));
            EXPECT_EQ(warm.width, first.width) << c.text << " at " << c.size;
            EXPECT_EQ(warm.height, first.height) << c.text << " at " << c.size;
            EXPECT_TRUE(warm.rgba == first.rgba) << c.text << " at " << c.size;
        }
}

// A label wider than the text atlas (a title on a tablet) is still drawn, at its size.
TEST(Renderer, ALabelWiderThanTheAtlasIsDrawnAtItsSize) {
    Drawing d;
    OPEN_OR_SKIP(d);
    const std::string line(30, 'I');  // about 1600 pixels at 160
    {
        Engine::BuildScope scope(d.e);
        auto& canvas = d.e.createObject("Canvas");
        // One canvas unit is one pixel in this mode, so the sizes and positions below can be read
        // as pixels.
        canvas.addComponent<Canvas>().scaleMode = ScaleMode::ConstantPixelSize;
        auto& panel = widget(d.e, "Panel", canvas, {0.5f, 0.5f}, {4000, 4000}, {0, 0});
        panel.addComponent<Image>().color = {0, 0, 0, 1};
        // From 10 pixels in, running off the right edge.
        auto& label = widget(d.e, "Label", canvas, {0, 0.5f}, {3000, 300}, {1510, 0});
        auto& text = label.addComponent<Text>();
        text.text = line;
        text.fontSize = 160;
        text.alignment = TextAnchor::MiddleLeft;
    }
    d.e.runFrame(1.f / 30);
    Renderer::Capture c = d.shot();
    TextRaster raster;
    ASSERT_TRUE(raster.ready());
    TextRaster::Block block;
    ASSERT_TRUE(raster.render(line, 160, false, "", 3000, TextRaster::Left, block));
    ASSERT_GT(block.width, 1024) << "the case needs a line wider than the atlas";
    // Where strokes start along a row: in the block, and across the middle of the picture.
    auto starts = [](auto lit, int n) {
        std::vector<int> at;
        for (int x = 1; x < n; ++x)
            if (lit(x) && !lit(x - 1)) at.push_back(x);
        return at;
    };
    // Looks at alpha, because the block is glyphs without a background.
    const auto inBlock = starts([&](int x) { return block.rgba[(static_cast<std::size_t>(block.height / 2) * block.width + x) * 4 + 3] > 128; },
                                block.width);
    // Looks at brightness, because on screen the white text stands on the black panel.
    const auto onScreen = starts([&](int x) { return c.at(x, c.height / 2).g > 128; }, c.width);
    ASSERT_GE(inBlock.size(), 3u);
    ASSERT_GE(onScreen.size(), 3u) << "nothing drawn";
    // Distances are compared and not positions, since the label starts 10 pixels in. A line shrunk
    // to fit the atlas would have its strokes closer together.
    EXPECT_NEAR(onScreen[2] - onScreen[1], inBlock[2] - inBlock[1], 2) << "strokes as far apart as at full size";
    // Thirty letters over about 1600 pixels put a stroke every 53 or so, so one has to start
    // within the last 80 pixels if the line is not cut short.
    EXPECT_GT(onScreen.back(), c.width - 80) << "the line runs on to the right edge";
}

// Off screen the picture takes the size engine.screen() says (the driver's
// `screen`), with its interface and the camera's view laid out for it, on
// both contexts and whether the scene is multisampled or drawn smaller; a
// size too large to draw keeps the surface's and says so once.
TEST(Renderer, OffScreenThePictureFollowsTheScreensSize) {
    struct Case {
        int width, height;  // asked for
        int drawnWidth, drawnHeight;
        bool refused;
    };
    const Case cases[] = {
        {900, 400, 900, 400, false},
        {200, 600, 200, 600, false},
        {kWidth, kHeight, kWidth, kHeight, false},  // the surface's own size again
        {9000, 300, kWidth, kHeight, true},         // a side too long
        {5000, 5000, kWidth, kHeight, true},        // too many pixels
    };
    const Renderer::Quality qualities[] = {{.msaa = 0, .resolutionScale = 0.75f}, {.msaa = 4, .resolutionScale = 1.f}};
    int drawn = 0;
    for (GlApi api : {GlApi::Core, GlApi::Es}) {
        Drawing d;
        d.api = api;
        // A missing API is passed over and the other still tested; the test skips at the end if
        // neither could be opened.
        if (!d.open()) continue;
        ++drawn;
        engine::log::Capture log;
        GameObject* corner = nullptr;
        {
            Engine::BuildScope scope(d.e);
            d.facingPlane({0.1f, 0.1f, 0.3f, 1}).material.color = {0.9f, 0.1f, 0.1f, 1};
            auto& canvas = d.e.createObject("Canvas");
            canvas.addComponent<Canvas>().scaleMode = ScaleMode::ConstantPixelSize;
            // A 40 pixel square with its centre 30 pixels in from the top right corner, so its
            // outer edges are 10 pixels from the picture's.
            corner = &widget(d.e, "Corner", canvas, {1, 1}, {40, 40}, {-30, -30});
            corner->addComponent<Image>().color = {0.1f, 0.9f, 0.1f, 1};
        }
        for (const Renderer::Quality& q : qualities)
            for (const Case& c : cases) {
                SCOPED_TRACE((api == GlApi::Es ? "ES " : "core ") + std::to_string(c.width) + "x" + std::to_string(c.height) +
                             ", msaa " + std::to_string(q.msaa));
                d.renderer->setQuality(q);
                // Emptied for each row, so the count below belongs to this size alone. The two
                // refused sizes follow one another, and the second is reported again because it is
                // a different size.
                log.clear();
                d.e.screen().width = c.width;
                d.e.screen().height = c.height;
                d.e.runFrame(1.f / 30);
                Renderer::Capture shot = d.shot();
                ASSERT_EQ(shot.width, c.drawnWidth);
                ASSERT_EQ(shot.height, c.drawnHeight);
                EXPECT_EQ(log.count("too large to draw off screen"), c.refused ? 1 : 0);
                // The picture has the surface's size then and not the one asked for, so the
                // positions below, worked out from the asked size, would not fit it.
                if (c.refused) continue;
                // The top right widget sits in the top right corner of this picture.
                const Rect r = corner->getComponent<RectTransform>()->screenRect();
                // The interface has to be laid out for the new size: the square's right edge is 10
                // pixels short of it.
                EXPECT_NEAR(r.x + r.width, static_cast<float>(c.width) - 10.f, 1.f);
                EXPECT_TRUE(near(shot.at(static_cast<int>(r.center().x), static_cast<int>(r.center().y)), {0.1f, 0.9f, 0.1f}));
                // The plane 5 m ahead is in the middle whatever the shape: the view takes the picture's aspect.
                const glm::vec3 mid = d.camera->worldToScreenPoint({0, 0, 5}, {c.width, c.height});
                EXPECT_TRUE(reddish(shot.at(static_cast<int>(mid.x), static_cast<int>(mid.y))));
                EXPECT_TRUE(reddish(shot.at(c.width / 2, c.height / 2)));
                EXPECT_TRUE(near(shot.at(2, 2), {0.1f, 0.1f, 0.3f})) << "the clear colour in the corner";
            }
        // Said once while the size stays too large, not every frame.
        log.clear();
        // The screen still asks for 5000 by 5000 from the last row, so this is a second frame at a
        // refused size and must add no line.
        d.e.runFrame(1.f / 30);
        d.shot();
        EXPECT_EQ(log.count("too large to draw off screen"), 0);
    }
    if (drawn == 0) GTEST_SKIP() << "no OpenGL context can be made";
}

// F3's readout: off screen, where frames are drawn only for a picture, the
// game time a frame steps, marked headless (wall time would say "0 fps").
TEST(Renderer, TheFrameRateReadoutOffScreenIsTheFramesStep) {
    Drawing d;
    OPEN_OR_SKIP(d);
    d.sea();
    struct Case {
        float step;
        const char* line;
    };
    const Case cases[] = {{1.f / 60, "60 fps headless  16.7 ms"}, {1.f / 30, "30 fps headless  33.3 ms"},
                          {1.f / 144, "144 fps headless  6.9 ms"}};
    for (const Case& c : cases) {
        // One frame per row is enough for the readout to change, so it shows the latest step and
        // not an average over several.
        d.e.runFrame(c.step);
        d.renderer->showFps = false;
        // Taken of the same state as the next picture, with the readout as the single difference,
        // so the pixels that changed are the readout's own.
        const Renderer::Capture without = d.shot();
        EXPECT_EQ(d.renderer->fpsReadout(), "");
        d.renderer->showFps = true;
        const Renderer::Capture with = d.shot();
        EXPECT_EQ(d.renderer->fpsReadout(), c.line);
        // Drawn in the bottom right corner.
        int changed = 0;
        // Rows 0 to 19 are the bottom of the picture, and the last 140 columns its right side.
        for (int y = 0; y < 20; ++y)
            for (int x = kWidth - 140; x < kWidth; ++x) changed += with.at(x, y) != without.at(x, y);
        EXPECT_GT(changed, 50) << c.line;
    }
}
