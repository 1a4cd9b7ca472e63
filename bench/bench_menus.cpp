// The player's route, drawn off screen (every frame drawn and waited for with
// glFinish):
//   BM_LaunchToFirstMenuFrame  wall time from nothing (no engine, no window)
//                              to the menu's first frame on screen: the save
//                              opened, the GL context, the systems, the game
//                              registered, the menu built, one frame drawn.
//                              The start scene's own wait before it opens the
//                              menu (the ad orchestrator's) is not counted.
//   BM_LaunchToFirstLevelFrame the same up to level 1's first drawn frame
//                              (--scene GamePlay_Surface), with the navigation
//                              mesh saved by an earlier run, baked with the
//                              program (a first run), and built.
//   BM_MenuToStoreToLevel      wall time of menu -> store -> level 3 through
//                              the loading scene, each leg from the press to
//                              the target's first drawn frame. The loading
//                              page's 2 s wait is passed in one frame of 2 s,
//                              so it costs one frame, not 120.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "content/LevelLayout.h"
#include "game/core/StaticVariables.h"
#include "game/menus/LoadingPage.h"
#include "game/menus/SceneRoute.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/render/Renderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Game {
    testing_support::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<apex::Backend> backend;
    double systemsMs = 0, buildMs = 0, firstFrameMs = 0;  // parts of the launch

    // Everything a launch does, up to the first drawn frame of `scene`; with a
    // mesh folder, navigation meshes are kept there as the program keeps them.
    bool launch(const char* scene = "0_Menu", const std::filesystem::path& meshFolder = {},
                const std::filesystem::path& bakedFolder = {}) {
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        if (!store) return false;
        store->setInt("UnlockedLevelsA", 3);
        store->setInt("HelpDone", 1);
        e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
        apex::Options options;
        options.headless = true;
        auto t0 = Clock::now();
        backend = apex::installSystems(*e, options);
        if (auto* r = e->system<engine::Renderer>()) r->drawEveryFrame = true;
        if (auto* nav = engine::Navigation::of(*e)) {
            nav->setCacheFolder(meshFolder);
            nav->setBakedFolder(bakedFolder);
        }
        auto t1 = Clock::now();
        apex::registerGame(*e);
        apex::StaticVariables::ResetInMemory();
        e->loadSceneNow(scene);
        auto t3 = Clock::now();
        frame();
        auto t4 = Clock::now();
        auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        systemsMs = ms(t0, t1);
        buildMs = ms(t1, t3);
        firstFrameMs = ms(t3, t4);
        return backend->draws();
    }
    void frame(float dt = 1.f / 60) {
        e->runFrame(dt);
        glFinish();
    }
    // Frames until `scene` has drawn its first frame. The loading page starts
    // its 2 s wait on its first frame; the frame after it covers the wait.
    void until(const std::string& scene) {
        int inLoading = 0;
        for (int i = 0; i < 600 && e->sceneName() != scene; ++i) {
            const bool loading = e->sceneName() == apex::kLoadingScene;
            frame(loading && inLoading == 1 ? apex::LoadingPage::kWait : 1.f / 60);
            if (loading) ++inLoading;
        }
        frame();
    }
    bool click(const char* name) { return engine::UiSystem::of(*e)->clickNamed(name).empty(); }
};

// Launches timed from nothing to the first drawn frame of scene, each split
// into the window and GL context with the other systems, registering and
// building the scene, and its first drawn frame. before runs ahead of each.
void timeLaunches(benchmark::State& state, const char* scene, const std::filesystem::path& meshFolder,
                  const std::filesystem::path& bakedFolder, const std::function<void()>& before) {
    engine::log::setConsoleEnabled(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    double systems = 0, build = 0, first = 0;
    for (auto _ : state) {
        before();
        auto t0 = Clock::now();
        auto g = std::make_unique<Game>();
        if (!g->launch(scene, meshFolder, bakedFolder)) {
            state.SkipWithError("no off-screen GL context");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        systems += g->systemsMs;
        build += g->buildMs;
        first += g->firstFrameMs;
        g.reset();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["systems ms"] = systems / n;
    state.counters["build ms"] = build / n;
    state.counters["first frame ms"] = first / n;
}

void BM_LaunchToFirstMenuFrame(benchmark::State& state) { timeLaunches(state, "0_Menu", {}, {}, [] {}); }
BENCHMARK(BM_LaunchToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same for level 1 started directly (--scene GamePlay_Surface): 0 with its
// navigation mesh saved by an earlier run, 1 a first run that finds it baked
// beside the program, 2 a mesh built (a layout edited after the build).
void BM_LaunchToFirstLevelFrame(benchmark::State& state) {
    const int how = static_cast<int>(state.range(0));
    testing_support::TempDir meshes;
    const std::filesystem::path folder = meshes.path() / "navmesh";
    if (how == 0) Game().launch("GamePlay_Surface", folder);
    const std::filesystem::path baked = how == 1 ? apex::defaultLevelsDir().parent_path() / "navmesh" : "";
    timeLaunches(state, "GamePlay_Surface", folder, baked, [&] {
        std::error_code ec;
        if (how != 0) std::filesystem::remove_all(folder, ec);
    });
    const char* const labels[] = {"mesh saved by an earlier run", "first run: mesh baked with the program",
                                  "mesh built and saved"};
    state.SetLabel(labels[how]);
}
BENCHMARK(BM_LaunchToFirstLevelFrame)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_MenuToStoreToLevel(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Game g;
    if (!g.launch()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        apex::StaticVariables::mi_CurrentLevel = 3;
        g.e->loadSceneNow("0_Menu");
        for (int i = 0; i < 40; ++i) g.frame();  // the main page has played in
        state.ResumeTiming();
        apex::GoThroughLoading(*g.e, std::string(apex::kUpgradeScene));  // the menu's store button
        g.until("Upgrade");
        state.PauseTiming();
        for (int i = 0; i < 40; ++i) g.frame();  // the first display step has run
        state.ResumeTiming();
        if (!g.click("Btn_Play")) {
            state.SkipWithError("the store's play button did not take the click");
            return;
        }
        g.until("GamePlay_Surface");
    }
}
BENCHMARK(BM_MenuToStoreToLevel)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
