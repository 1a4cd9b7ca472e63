// The AI rival match on surface level 14 (the surface level with the most
// targets), headless with no drawing: 30 s of game time from the start of a
// match, for 0, 4, 8 and 20 rivals. "x realtime" is game seconds played per
// second of wall time, scene load excluded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/StaticVariables.h"
#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kFrames = 30 * 60;

void BM_MatchThirtySeconds(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    unsetenv("SDL_VIDEODRIVER");
    testing_support::TempDir dir;
    std::string error;
    auto store = engine::KeyValueStore::open(dir.path(), &error);
    store->setInt("HelpDone", 1);
    const int rivals = static_cast<int>(state.range(0));
    double played = 0;
    int over = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
        e->random().seed(7);
        apex::Options options;
        options.headless = true;
        auto backend = apex::installSystems(*e, options);
        apex::registerGame(*e);
        apex::StaticVariables::ResetInMemory();
        apex::StaticVariables::m_GameMode = apex::e_GameMode::Multiplayer;
        apex::StaticVariables::mi_CurrentLevel = 14;
        e->loadSceneNow("GamePlay_Surface");
        apex::AIMultiPlayerSetup::_instance->respawnRivals(rivals);
        e->runFrame(1.f / 60);
        if (auto* stick = e->findComponent<apex::Virtualjoystick>()) stick->pressAt(0.3f, 1);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) e->runFrame(1.f / 60);
        state.PauseTiming();
        played += kFrames / 60.0;
        over += apex::AIMultiPlayerSetup::_instance->mb_MatchOver ? 1 : 0;
        e.reset();
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["x realtime"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["matches decided"] = over;
    apex::StaticVariables::ResetInMemory();
}
BENCHMARK(BM_MatchThirtySeconds)->Arg(0)->Arg(4)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
