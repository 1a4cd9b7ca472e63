// Frame cost of the engine core: an idle scene, pending and firing delayed calls.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace {

// Times single engine frames under three loads: components with an empty per-frame hook, delayed
// calls that stay pending, and repeating calls that fire. Each benchmark builds its own Engine,
// fills it with range(0) items and runs set-up frames before the timed loop, so first-frame work
// stays out of the figures. The item count goes to SetComplexityN, from which the library fits how
// the cost grows between 1000 and 10000.
class Idle : public Component {
public:
    void onFrame() override {}
};

class Pinger : public Component {
public:
    long calls = 0;
    // Ties the string "Ping" to the method, since the benchmarks schedule it by that name.
    void onCreate() override { bind("Ping", &Pinger::Ping); }
    void Ping() { ++calls; }
};

void BM_IdleFrame(benchmark::State& state) {
    Engine e;
    for (long i = 0; i < state.range(0); ++i) e.createObject("Obj").addComponent<Idle>();
    for (int i = 0; i < 3; ++i) e.runFrame(1.f / 60);
    // Read after the set-up frames, so the difference taken after the loop covers the timed frames
    // alone.
    long before = g_allocations.load();
    for (auto _ : state) e.runFrame(1.f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IdleFrame)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Many calls waiting for later: a frame should not pay for them.
void BM_PendingDelayedCalls(benchmark::State& state) {
    Engine e;
    auto& p = e.createObject("P").addComponent<Pinger>();
    // At 1/60 s a frame, a delay of 1e6 s is about 60 million frames away, so the calls stay
    // pending while frames are timed.
    for (long i = 0; i < state.range(0); ++i) p.invoke("Ping", 1e6f);
    e.runFrame(1.f / 60);
    long before = g_allocations.load();
    for (auto _ : state) e.runFrame(1.f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PendingDelayedCalls)->Arg(1000)->Arg(10000)->Complexity();

// Repeating calls that all fire every frame: cost grows with what runs.
void BM_FiringDelayedCalls(benchmark::State& state) {
    Engine e;
    auto& p = e.createObject("P").addComponent<Pinger>();
    for (long i = 0; i < state.range(0); ++i) p.invokeRepeating("Ping", 0, 1.f / 60);
    e.runFrame(1.f / 60);
    for (auto _ : state) e.runFrame(1.f / 60);
    // The set-up frame also fires calls, hence the + 1: 1000 repeats over 1 + 99 frames make
    // 100000 calls, or 1000 a frame.
    state.counters["calls/frame"] = benchmark::Counter(static_cast<double>(p.calls) / static_cast<double>(state.iterations() + 1));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FiringDelayedCalls)->Arg(1000)->Arg(10000)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
