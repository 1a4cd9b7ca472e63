// Cost of the interface's hit-testing and pointer delivery: what a finger
// dragging the on-screen stick pays every frame, over a screen of widgets.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

// Takes the press and counts drags but does nothing else, so the frame time is delivery cost and
// not handler work.
class Drag : public Component, public PointerDownHandler, public DragHandler {
public:
    long drags = 0;
    void onPointerDown(PointerEvent&) override {}
    void onDrag(PointerEvent&) override { ++drags; }
};

// Pages of buttons with labels, nested three deep, spread over the screen.
void build(Engine& e, long widgets) {
    auto& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<Canvas>();
    GameObject* page = nullptr;
    // Each turn adds two widgets, a button and its label, hence the step of 2. A page starts at
    // every multiple of 40, so it holds 20 buttons, and i = 0 sets page before its first use. For
    // 50 widgets that gives 25 buttons on two pages.
    for (long i = 0; i < widgets; i += 2) {
        if (i % 40 == 0) {
            page = &e.createObject("Page", &canvasObj);
            page->addComponent<RectTransform>().fillParent();
        }
        auto& b = e.createObject("Btn", page);
        auto& rt = b.addComponent<RectTransform>();
        rt.setSizeDelta({120, 40});
        // The multipliers scatter buttons the same way on every run, with x in -600..599 and y in
        // -350..349. For i = 40, x is 1480 % 1200 - 600 = -320 and y is 2120 % 700 - 350 = -330.
        rt.setAnchoredPosition({static_cast<float>((i * 37) % 1200) - 600, static_cast<float>((i * 53) % 700) - 350});
        b.addComponent<Image>();
        b.addComponent<Button>();
        auto& label = e.createObject("Label", &b);
        label.addComponent<RectTransform>().fillParent();
        label.addComponent<Text>().text = "Play";
    }
    auto& stick = e.createObject("Stick", &canvasObj);
    auto& rt = stick.addComponent<RectTransform>();
    // Anchors and pivot share one corner, so the 300 x 300 stick stays in that corner whatever the
    // canvas size. The touch points used below are meant to land on it.
    rt.setAnchors({1, 0}, {1, 0});
    rt.setPivot({1, 0});
    rt.setSizeDelta({300, 300});
    stick.addComponent<Image>();
    stick.addComponent<Drag>();
}

void BM_RaycastAll(benchmark::State& state) {
    Engine e;
    build(e, state.range(0));
    auto& ui = e.addSystem<UiSystem>(e);
    std::size_t hits = 0;
    for (auto _ : state) hits += ui.raycastAll({1100, 150}).size();
    benchmark::DoNotOptimize(hits);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaycastAll)->Arg(50)->Arg(500)->Arg(5000)->Complexity(benchmark::oN);

// A held finger moving every frame: one drag event per frame.
void BM_DragFrame(benchmark::State& state) {
    Engine e;
    build(e, state.range(0));
    e.addSystem<UiSystem>(e);
    // The press and its first frame run before the allocation count is read, so the figures cover
    // only frames with a moving finger.
    e.input().touchBegin(0, {1130, 150});
    e.runFrame(1.f / 60);
    float x = 1130;
    long before = g_allocations.load();
    for (auto _ : state) {
        // x climbs to 1201 and then jumps back to 1100, so the finger is at a new position every
        // frame.
        x = x > 1200 ? 1100 : x + 1;
        e.input().touchMove(0, {x, 150});
        e.runFrame(1.f / 60);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DragFrame)->Arg(50)->Arg(500)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
