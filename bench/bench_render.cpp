// Frame cost of drawing: a sea scene with lit models and a page of widgets,
// off-screen (glFinish waits for the picture). Draw calls should follow the
// mesh and material kinds, not the number of models, and a steady frame
// should not touch the heap.
#include <benchmark/benchmark.h>

#include <string>

#include <epoxy/gl.h>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

class Spin : public Component {
public:
    void onFrame() override { transform().rotate({0, 90 * engine().time().deltaTime(), 0}); }
};

void buildScene(Engine& e, long models, bool moving, bool boxesOnly) {
    Engine::BuildScope scope(e);
    auto& cam = e.createObject("Camera");
    cam.addComponent<Camera>();
    cam.transform().setPosition({0, 12, -30});
    cam.transform().setEulerAngles({18, 0, 0});
    auto& sun = e.createObject("Sun");
    sun.addComponent<Light>();
    sun.transform().setEulerAngles({45, 160, 0});
    e.createObject("Settings").addComponent<RenderSettings>();
    e.createObject("Sea").addComponent<WaterSurface>();

    // Three shapes (12, 440 and 384 triangles) and two textures: six
    // kinds whatever the count.
    const Mesh meshes[3] = {Mesh::box(), Mesh::sphere(), Mesh::capsule()};
    const char* textures[2] = {"", "sand"};
    const int side = 60;
    for (long i = 0; i < models; ++i) {
        auto& o = e.createObject("Model");
        auto& m = o.addComponent<MeshRenderer>();
        m.mesh = boxesOnly ? meshes[0] : meshes[i % 3];
        m.material.texture = textures[(i / 3) % 2];
        m.material.color = {0.3f + 0.7f * static_cast<float>(i % 7) / 7.f, 0.5f, 0.8f, 1.f};
        float x = static_cast<float>(i % side) * 2.f - side;
        float z = static_cast<float>((i / side) % side) * 2.f;
        float y = 0.5f + static_cast<float>(i / (side * side)) * 2.f;
        o.transform().setPosition({x, y, z});
        if (moving) o.addComponent<Spin>();
    }

    auto& canvas = e.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 50; ++i) {
        auto& w = e.createObject("Widget", &canvas);
        auto& rt = w.addComponent<RectTransform>();
        rt.setAnchors({0, 1}, {0, 1});
        rt.setSizeDelta({110, 40});
        rt.setAnchoredPosition({70.f + static_cast<float>(i % 10) * 120.f, -30.f - static_cast<float>(i / 10) * 50.f});
        if (i % 5 == 4) {
            auto& t = w.addComponent<Text>();
            t.text = "Label " + std::to_string(i);
            t.fontSize = 24;
            t.alignment = TextAnchor::MiddleCenter;
        } else {
            auto& img = w.addComponent<Image>();
            img.color = {0.1f, 0.2f, 0.4f, 0.8f};
            img.type = ImageType::Filled;
            img.setFillAmount(0.3f + 0.1f * static_cast<float>(i % 7));
        }
    }
}

// range(0): models; range(1): multisampling (4 as the game runs; 0 shows
// what it costs a software rasteriser).
void renderFrames(benchmark::State& state, bool moving, bool boxesOnly) {
    Engine e;
    std::string why;
    const int samples = static_cast<int>(state.range(1));
    auto window = Window::open(e, {.width = 1280, .height = 720, .vsync = false, .samples = samples, .offscreen = true},
                               &why);
    if (!window) {
        state.SkipWithError(("no OpenGL context: " + why).c_str());
        return;
    }
    auto& renderer = e.addSystem<Renderer>(e, std::move(window));
    renderer.drawEveryFrame = true;
    buildScene(e, state.range(0), moving, boxesOnly);
    for (int i = 0; i < 5; ++i) e.runFrame(1.f / 60);
    glFinish();
    long before = g_allocations.load();
    for (auto _ : state) {
        e.runFrame(1.f / 60);
        glFinish();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) / n);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["drawn"] = renderer.stats().objects;
    state.counters["widgets"] = renderer.stats().widgets;
    state.counters["samples"] = renderer.window()->samples();
}

void BM_RenderFrame(benchmark::State& state) { renderFrames(state, false, false); }
// A software rasteriser shades vertices on one thread: boxes show the cost of everything else.
void BM_RenderFrameBoxes(benchmark::State& state) { renderFrames(state, false, true); }
// Every model turns each frame, so every world matrix is made again.
void BM_RenderFrameMoving(benchmark::State& state) { renderFrames(state, true, false); }

}  // namespace

BENCHMARK(BM_RenderFrame)->ArgsProduct({{300, 3000}, {4, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameBoxes)->ArgsProduct({{300, 3000}, {4, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameMoving)->Args({3000, 4})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
