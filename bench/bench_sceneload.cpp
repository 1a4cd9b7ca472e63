// Loading a gameplay scene headless: the wall time of the whole build
// (levels, sea, navigation mesh, canvas) and how many objects it makes,
// with how many of them sit inactive.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/GameManager.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

void loadScene(benchmark::State& state, const char* scene, int level) {
    engine::log::setConsoleEnabled(false);
    testing_support::TempDir dir;
    std::string error;
    auto store = engine::KeyValueStore::open(dir.path(), &error);
    engine::Engine e;
    e.setStore(store.get());
    apex::Options options;
    options.headless = true;
    auto backend = apex::installSystems(e, options);
    apex::registerGame(e);
    for (auto _ : state) {
        apex::StaticVariables::ResetInMemory();
        apex::StaticVariables::mi_CurrentLevel = level;
        e.loadSceneNow(scene);
    }
    // Run away from build/, the program finds no levels beside it: say so rather than time an empty scene.
    if (!apex::GameManager::_instance || !apex::GameManager::_instance->scr_LevelInfo) {
        state.SkipWithError("no level was built: no level files beside the program");
        return;
    }
    int inactive = 0;
    for (auto& o : e.objects())
        if (!o->removed() && !o->activeInHierarchy()) ++inactive;
    state.counters["objects"] = static_cast<double>(e.objects().size());
    state.counters["inactive"] = inactive;
}

void BM_SurfaceSceneLoad(benchmark::State& state) { loadScene(state, "GamePlay_Surface", 1); }
BENCHMARK(BM_SurfaceSceneLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnderWaterSceneLoad(benchmark::State& state) { loadScene(state, "GamePlay_UnderWater", 2); }
BENCHMARK(BM_UnderWaterSceneLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
