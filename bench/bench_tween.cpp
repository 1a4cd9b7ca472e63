// Frame cost of running tweens: transform tweens (no callbacks) and value
// tweens that call a named operation every frame. Looping tweens, so the
// count stays put while the benchmark runs.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tweener.h"

using namespace engine;

namespace {

class Sink : public Component {
public:
    static inline long calls = 0;
    void onCreate() override { bind("Take", &Sink::Take); }
    void Take(float) { ++calls; }
};

TweenArgs looping(long i) {
    TweenArgs a;
    a.duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    a.ease = static_cast<Ease>(i % kEaseCount);
    a.loop = Loop::PingPong;
    return a;
}

void run(benchmark::State& state, Engine& e) {
    for (int i = 0; i < 3; ++i) e.runFrame(1.f / 60);
    long before = g_allocations.load();
    for (auto _ : state) e.runFrame(1.f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["tweens"] = static_cast<double>(Tweener::of(e)->count());
    state.SetComplexityN(state.range(0));
}

// Scale, move and punch tweens spread over the objects.
void BM_TransformTweens(benchmark::State& state) {
    Engine e;
    Tweener& t = e.addSystem<Tweener>();
    for (long i = 0; i < state.range(0); ++i) {
        GameObject& o = e.createObject("O");
        switch (i % 3) {
            case 0: t.scaleTo(o, 2.f, std::nullopt, 0.5f, looping(i)); break;
            case 1: t.moveTo(o, glm::vec3(10, 5, 0), looping(i)); break;
            default: t.punchScale(o, glm::vec3(0.2f), looping(i)); break;
        }
    }
    run(state, e);
}
BENCHMARK(BM_TransformTweens)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Value tweens, each sending its value to a component by name.
void BM_ValueTweensWithCallbacks(benchmark::State& state) {
    Engine e;
    Tweener& t = e.addSystem<Tweener>();
    for (long i = 0; i < state.range(0); ++i) {
        GameObject& o = e.createObject("V");
        o.addComponent<Sink>();
        TweenArgs a = looping(i);
        a.onUpdate = "Take";
        t.valueTo(o, 0.f, 1.f, a);
    }
    Sink::calls = 0;
    run(state, e);
    state.counters["calls/frame"] = static_cast<double>(Sink::calls) / static_cast<double>(state.iterations() + 3);
}
BENCHMARK(BM_ValueTweensWithCallbacks)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
