// What the looks added to the drawn frame cost: blob shadows (on and off,
// otherwise the same quality, the same level and the same motion) and a
// frame with two blasts going off in view (a mine and a boat, made and set
// off every 3 s ahead of the shark) against the same frames without them. Wall time
// per frame with glFinish, 1280x720 off screen; ratios from interleaved
// repetitions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <epoxy/gl.h>

#include "bench/BenchMain.h"
#include "bench/GameLevel.h"
#include "game/targets/SeaMine.h"
#include "platform/core/GameObject.h"
#include "platform/media/ParticleEffect.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace {

void drawn(benchmark::State& state, const char* scene, int levelNo, bool shadows, bool blasts) {
    bench_support::GameLevel level(true, scene, levelNo);
    if (!level.draws()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    auto* renderer = level.e->system<engine::Renderer>();
    engine::Renderer::Quality q = engine::Renderer::preset(1);
    q.shadows = shadows;
    renderer->setQuality(q);
    // The blasts: a mine and a rammed boat 12 m ahead of the shark, made and set off again every 3 s.
    auto setOff = [&] {
        if (!blasts) return;
        engine::GameObject* shark = level.e->find("PlayerShark_1");
        if (!shark) return;
        const glm::vec3 ahead = shark->transform().position() + shark->transform().forward() * 12.f;
        if (engine::GameObject* mine = level.e->instantiate("SeaMine", ahead + shark->transform().right() * -3.f))
            mine->getComponent<apex::SeaMine>()->CallBlast();
        if (engine::GameObject* boat = level.e->instantiate("Boat_1", ahead + shark->transform().right() * 4.f)) {
            boat->findDescendant("SinkSplash")->getComponent<engine::ParticleEffect>()->play();
            level.e->destroy(*boat, 0.5f);
        }
    };
    setOff();
    glFinish();
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        level.e->runFrame(1.f / 60);
        glFinish();
        if (++frame % 180 == 0) setOff();
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["draw calls"] = renderer->stats().drawCalls;
    state.counters["wall ms/frame"] = wall / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_Shadows(benchmark::State& state) {
    const bool on = state.range(0) == 1;
    drawn(state, "GamePlay_Surface", 1, on, false);
    state.SetLabel(on ? "Surface_1, shadows on" : "Surface_1, shadows off");
}
BENCHMARK(BM_Shadows)->DenseRange(0, 1)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_Blasts(benchmark::State& state) {
    const bool on = state.range(0) == 1;
    drawn(state, "GamePlay_Surface", 7, true, on);
    state.SetLabel(on ? "Surface_7, two blasts in view" : "Surface_7, no blast");
}
BENCHMARK(BM_Blasts)->DenseRange(0, 1)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::Results results =
        bench_support::run(argc, argv, {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    bench_support::printRatio(results, "BM_Shadows/1/min_time:2.000/real_time", "BM_Shadows/0/min_time:2.000/real_time",
                              "drawn level-1 frame, shadows on to off");
    bench_support::printRatio(results, "BM_Blasts/1/min_time:2.000/real_time", "BM_Blasts/0/min_time:2.000/real_time",
                              "drawn level-7 frame, two blasts to none");
    return 0;
}
