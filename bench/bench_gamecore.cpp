// Cost of one played level with every system the program installs headless
// (physics, navigation, interface, tweens, sound state): building a gameplay
// scene, a frame of play with the clock, HUD and pages in place, a counted
// kill with its HUD redraw, and a coin award through the save store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "bench/AllocationCounter.h"
#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "content/GamePlayScene.h"
#include "game/core/GameManager.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/nav/Navigation.h"

namespace {

struct Session {
    std::filesystem::path dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<apex::Backend> backend;
    Session() {
        engine::log::setConsoleEnabled(false);
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("apextide-bench-" + std::to_string(rd()));
        std::string error;
        store = engine::KeyValueStore::open(dir, &error);
        e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
        apex::Options options;
        options.headless = true;
        backend = apex::installSystems(*e, options);
        apex::registerGame(*e);
        apex::StaticVariables::ResetInMemory();
        apex::StaticVariables::_iHelpDone = 1;
    }
    ~Session() {
        e.reset();
        backend.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void play(int level, apex::e_GameMode mode) {
        apex::StaticVariables::m_GameMode = mode;
        apex::StaticVariables::mi_CurrentLevel = level;
        e->loadSceneNow("GamePlay_Surface");
        for (int i = 0; i < 3; ++i) e->runFrame(1.f / 60);
    }
};

void BM_LoadGamePlayScene(benchmark::State& state) {
    Session s;
    apex::StaticVariables::mi_CurrentLevel = 14;
    s.e->loadSceneNow("GamePlay_Surface");
    state.counters["nav ms fresh"] = engine::Navigation::of(*s.e)->lastBuildMilliseconds();
    for (auto _ : state) {
        s.e->loadSceneNow("GamePlay_Surface");
        s.e->runFrame(1.f / 60);  // first frame: tally, rows, HUD set-up
    }
    state.counters["objects"] = static_cast<double>(s.e->objects().size());
    // The navigation mesh is built on the first load and taken from memory after.
    state.counters["nav ms kept"] = engine::Navigation::of(*s.e)->lastBuildMilliseconds();
}
BENCHMARK(BM_LoadGamePlayScene)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlayedLevelFrame(benchmark::State& state) {
    Session s;
    s.play(14, apex::e_GameMode::TimerAttack);
    long before = g_allocations.load();
    for (auto _ : state) s.e->runFrame(1.f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlayedLevelFrame)->UseRealTime();

// A kill counted and the targets panel redrawn; the count is put back so the
// level never completes.
void BM_CountKill(benchmark::State& state) {
    Session s;
    s.play(14, apex::e_GameMode::Career);
    apex::LevelInfo& level = *apex::GameManager::_instance->scr_LevelInfo.get();
    for (auto _ : state) {
        level.CountKill(apex::TargetKind::People);
        ++level.mi_PeopleCount;
        --level.mi_CurrentPeoples;
        --level._iTargetDoneCount;
    }
}
BENCHMARK(BM_CountKill);

void BM_AwardCoins(benchmark::State& state) {
    Session s;
    for (auto _ : state) apex::StaticVariables::AddTotalCoins(1);
}
BENCHMARK(BM_AwardCoins)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
