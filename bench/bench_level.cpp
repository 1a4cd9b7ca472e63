// A frame of level 1 of the surface scene: simulation only (the null
// renderer), and drawn off screen. The counter "x realtime" is how many
// seconds of game time one second of computer time plays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <epoxy/gl.h>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/StaticVariables.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

struct Level {
    testing_support::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<apex::Backend> backend;

    explicit Level(bool drawn) {
        engine::log::setConsoleEnabled(false);
        if (drawn) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        else unsetenv("SDL_VIDEODRIVER");
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        store->setInt("HelpDone", 1);
        e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
        apex::Options options;
        options.headless = true;
        backend = apex::installSystems(*e, options);
        if (auto* r = e->system<engine::Renderer>()) r->drawEveryFrame = drawn;
        apex::registerGame(*e);
        apex::StaticVariables::ResetInMemory();
        e->loadSceneNow("GamePlay_Surface");
        // Swim in a wide circle so the frame has motion, contacts and agents.
        for (int i = 0; i < 30; ++i) e->runFrame(1.f / 60);
        if (auto* stick = e->findComponent<apex::Virtualjoystick>()) stick->pressAt(0.3f, 1);
        for (int i = 0; i < 60; ++i) e->runFrame(1.f / 60);
    }
};

void BM_LevelOneFrameSimulated(benchmark::State& state) {
    Level level(false);
    for (auto _ : state) level.e->runFrame(1.f / 60);
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelOneFrameSimulated)->Unit(benchmark::kMicrosecond);

void BM_LevelOneFrameDrawnOffscreen(benchmark::State& state) {
    Level level(true);
    if (!level.backend->draws()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    auto* renderer = level.e->system<engine::Renderer>();
    for (auto _ : state) {
        level.e->runFrame(1.f / 60);
        glFinish();
    }
    state.counters["draw calls"] = renderer->stats().drawCalls;
    state.counters["texture uploads"] = renderer->stats().textureUploads;
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelOneFrameDrawnOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
