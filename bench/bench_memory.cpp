// The memory a player's game holds: level 1 (or another) played in a real window (SDL's
// own video driver, so under X when DISPLAY is set; off screen otherwise),
// the systems as the program installs them for a window (sound on), every
// frame drawn and presented, at a fixed 1/60 s step as fast as it draws.
// After the frames it reads /proc/self/status:
//   VmRSS, RssAnon, RssFile  resident memory at the end of the play, MB
//   VmHWM                    the highest resident memory of the run, MB
//
//   Xvfb :91 -screen 0 1280x720x24 &  DISPLAY=:91 ./build/bench_memory
//   bench_memory --frames=7200           two minutes of game time (default 3600: one minute)
//   bench_memory --picture=end.png       the last frame as a PNG, to see what was played
//   bench_memory --trace                 resident memory every 10 s of game time, on stderr
//   bench_memory --level=GamePlay_UnderWater:15   another scene and level (default GamePlay_Surface:1)
//
// Resident memory is the process's, so the one case runs once, in a fresh process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "app/Systems.h"
#include "bench/GameLevel.h"
#include "content/Game.h"
#include "content/LevelLayout.h"
#include "game/core/StaticVariables.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

int g_frames = 3600;
std::string g_scene = "GamePlay_Surface";
int g_level = 1;
std::string g_picture;
bool g_trace = false;

// A field of /proc/self/status in MB ("VmRSS:    157500 kB"); -1 when missing.
double statusMb(std::string_view field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() && line[field.size()] == ':')
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return -1;
}

void BM_WindowedPlayRss(benchmark::State& state) {
    // A window on the display when there is one; off screen (EGL) otherwise.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The sound a player hears, also where there is no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::log::setConsoleEnabled(false);
    testing_support::TempDir dir;
    std::string error;
    auto store = engine::KeyValueStore::open(dir.path(), &error);
    if (!store) {
        state.SkipWithError(("no store: " + error).c_str());
        return;
    }
    bench_support::seedPlayer(*store, g_level);
    engine::Engine e;
    e.setStore(store.get());
    apex::Options options;  // a window, as the program opens it
    auto backend = apex::installSystems(e, options);
    if (!backend->draws()) {
        state.SkipWithError("no window or GL context could be opened");
        return;
    }
    if (auto* nav = engine::Navigation::of(e)) {
        nav->setCacheFolder(dir.path() / "navmesh");
        nav->setBakedFolder(apex::defaultLevelsDir().parent_path() / "navmesh");
    }
    apex::registerGame(e);
    apex::StaticVariables::ResetInMemory();
    if (!e.hasScene(g_scene)) {
        state.SkipWithError(("no scene " + g_scene).c_str());
        return;
    }
    e.loadSceneNow(g_scene);
    auto* renderer = e.system<engine::Renderer>();
    const bool window = renderer->window() && !renderer->window()->offscreen();
    for (auto _ : state) {
        for (int i = 0; i < g_frames; ++i) {
            if (!backend->pumpEvents()) break;
            // The stick swings round a full turn every 12 s, so the shark sweeps the bay.
            if (i >= 30 && i % 15 == 0)
                if (auto* stick = e.findComponent<apex::Virtualjoystick>()) {
                    const float a = static_cast<float>(i) / 720.f * 6.2831853f;
                    stick->pressAt(0.9f * std::cos(a), 0.9f * std::sin(a));
                }
            e.runFrame(1.f / 60);
            backend->present();
            if (g_trace && i % 600 == 0)
                std::fprintf(stderr, "%3d s: VmRSS %.1f MB, RssAnon %.1f, RssFile %.1f\n", i / 60, statusMb("VmRSS"),
                             statusMb("RssAnon"), statusMb("RssFile"));
        }
    }
    state.counters["VmRSS MB"] = statusMb("VmRSS");
    state.counters["RssAnon MB"] = statusMb("RssAnon");
    state.counters["RssFile MB"] = statusMb("RssFile");
    state.counters["VmHWM MB"] = statusMb("VmHWM");
    state.counters["frames"] = g_frames;
    state.SetLabel(g_scene + " " + std::to_string(g_level) + ", " +
                   std::string(window ? "window on " + renderer->window()->videoDriver() : "off screen") + ", " +
                   engine::Renderer::levelName(renderer->qualityLevel()) + " quality");
    if (!g_picture.empty())
        if (std::string failure = backend->screenshot(g_picture); !failure.empty())
            std::fprintf(stderr, "bench_memory: %s\n", failure.c_str());
}
BENCHMARK(BM_WindowedPlayRss)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a.rfind("--frames=", 0) == 0) g_frames = std::max(1, std::atoi(argv[i] + 9));
        else if (a.rfind("--picture=", 0) == 0) g_picture = argv[i] + 10;
        else if (a == "--trace") g_trace = true;
        else if (a.rfind("--level=", 0) == 0) {
            // SCENE:N, e.g. GamePlay_UnderWater:15
            const std::string_view v = a.substr(8);
            const auto colon = v.find(':');
            g_scene = std::string(v.substr(0, colon));
            g_level = colon == std::string_view::npos ? 1 : std::max(1, std::atoi(std::string(v.substr(colon + 1)).c_str()));
        }
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
