// Allocations in a steady-state frame of level 1, for each way the shark is
// steered: the driver's stick command, a mouse dragging the on-screen stick,
// a finger dragging it, held arrow keys and a gamepad's stick. Goal: 0.
//
//   bench_input        prints "allocs/frame" for each path
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/AllocationCounter.h"
#include "bench/GameLevel.h"
#include "platform/ui/RectTransform.h"

namespace {

enum Path { StickByScript, MouseDrag, FingerDrag, Keys, Gamepad };
const char* const kNames[] = {"stick by script", "mouse drag", "finger drag", "keys", "gamepad"};

// The centre of the on-screen stick and how far the knob reaches, in pixels.
struct StickSpot {
    glm::vec2 centre{0.f};
    float reach = 1;
};
StickSpot stickSpot(engine::Engine& e) {
    StickSpot s;
    auto* stick = e.findComponent<apex::Virtualjoystick>();
    auto* rect = stick ? stick->gameObject().getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return s;
    const engine::Rect r = rect->screenRect();
    s.centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    s.reach = r.width * 0.4f;
    return s;
}

// What the player's hand does on frame n of the path.
void steer(Path path, engine::Engine& e, apex::Virtualjoystick* stick, const StickSpot& spot, long n) {
    auto& in = e.input();
    const float a = static_cast<float>(n) * 0.05f;
    const glm::vec2 at = spot.centre + spot.reach * glm::vec2(std::sin(a), 0.6f + 0.4f * std::cos(a));
    switch (path) {
        case StickByScript:
            if (stick) stick->pressAt(std::sin(a), 0.8f);
            break;
        case MouseDrag:
            in.setMousePosition(at);
            break;
        case FingerDrag:
            in.touchMove(1, at);
            break;
        case Keys: {
            const bool left = (n / 40) % 2 == 0;
            in.setKey(engine::Key::Up, true);
            in.setKey(engine::Key::Left, left);
            in.setKey(engine::Key::Right, !left);
            break;
        }
        case Gamepad:
            in.setGamepadAxes(std::sin(a), 0.8f);
            break;
    }
}

void BM_SteeredFrame(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    bench_support::GameLevel level(false);
    engine::Engine& e = *level.e;
    // Found once: looking it up each frame would be most of the frame's time.
    auto* stick = e.findComponent<apex::Virtualjoystick>();
    if (stick) stick->releaseStick();
    const StickSpot spot = stickSpot(e);
    if (path == MouseDrag) {
        e.input().setMousePosition(spot.centre);
        e.input().setMouseButton(0, true);
    }
    if (path == FingerDrag) e.input().touchBegin(1, spot.centre);
    long n = 0;
    for (; n < 120; ++n) {  // the hand is down and moving; first-time work is done
        steer(path, e, stick, spot, n);
        e.runFrame(1.f / 60);
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        steer(path, e, stick, spot, n++);
        e.runFrame(1.f / 60);
    }
    state.SetLabel(kNames[path]);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SteeredFrame)->DenseRange(StickByScript, Gamepad)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
