// Main-thread cost of the ad framework's page actions with all three local
// networks answering (AdMob, IronSource, Kestrel), and whether any frame
// waits on a network.
//
// Each figure is the wall time of a run of frames with page actions minus the
// same run of frames without them, on the same framework, so the frames'
// own cost cancels out. Answers come back through the main-thread queue on
// later frames; their handlers are part of the measured run.
//
//   BM_OnePageAction        one menu action (preloads on all three networks),
//                           then 60 frames while the answers arrive
//   BM_ThousandPageActions  1000 actions in a row over every page kind, one
//                           every 6 frames (interstitials shown and closed)
//
// Counters: us_per_action (the goal: well under 100), waits (drains that
// waited for a worker; a window never waits, headless runs wait only when a
// worker has not answered by its due time), waited_us, ad_pages (pages shown
// per run of actions).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <chrono>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>

#include "content/AdsFramework.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ads/LocalAdService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace {

class Framework {
public:
    explicit Framework(bool windowed) : windowed_(windowed) {
        engine::log::setConsoleEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "apextide-bench-ads-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "apextide-bench-ads";
        std::string error;
        store_ = engine::KeyValueStore::open(dir_, &error);
        store_->setString(apex::AdManager::kIsGotWelcomeGift, "true");
        e_ = std::make_unique<engine::Engine>();
        e_->setStore(store_.get());
        e_->mainThread().setDeterministic(!windowed);
        e_->addSystem<engine::UiSystem>(*e_);
        e_->addSystem<engine::Tweener>();
        apex::installAdNetworks(*e_, true, 1);
        auto& s = engine::ads::LocalAdService::of(*e_)->settings();
        s.closeAfter = 0.05f;  // interstitials close within a few frames
        s.player = engine::ads::PlayerAction::Close;
        e_->registerScene("Start", 0, [](engine::Engine& en) { apex::createAdsFramework(en); });
        e_->loadSceneNow("Start");
        frames(2);
        apex::AdManager& m = *apex::AdManager::instance;
        m.AdDelay = 0;  // every interstitial attempt goes through
        m.AdInPages = {1, 2, 3, 4, 5, 6};
        m.RunActions(apex::PageType::Menu, 1, 0);
        frames(60);
    }
    ~Framework() {
        e_.reset();
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A windowed run paces its frames in real time (here 1 ms a frame), so
    // workers answer between frames as they do under a display.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            const auto start = std::chrono::steady_clock::now();
            e_->runFrame(1.f / 60);
            if (windowed_) std::this_thread::sleep_until(start + std::chrono::milliseconds(1));
        }
    }
    engine::Engine& engine() { return *e_; }

private:
    bool windowed_;
    fs::path dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Engine> e_;
};

// The main thread's own time: wall time headless (where it never sleeps),
// the thread's CPU time when frames are paced by sleeping.
double secondsOf(bool threadTime, auto&& work) {
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double c0 = cpu();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    if (threadTime) return cpu() - c0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr apex::PageType kPages[] = {apex::PageType::Menu, apex::PageType::LvlSelection, apex::PageType::Upgrade,
                                     apex::PageType::InGame, apex::PageType::LC, apex::PageType::LF,
                                     apex::PageType::PreLF};

void run(benchmark::State& state, int actions, int framesPerAction) {
    const bool windowed = state.range(0) == 1;
    Framework fw(windowed);
    double withActions = 0, without = 0;
    const long waits0 = fw.engine().mainThread().waits();
    const double waited0 = fw.engine().mainThread().waitedSeconds();
    const long pages0 = engine::ads::LocalAdService::of(fw.engine())->pagesShown();
    for (auto _ : state) {
        // The same frames on both sides, interleaved, so drift cancels.
        without += secondsOf(windowed, [&] { fw.frames(actions * framesPerAction); });
        withActions += secondsOf(windowed, [&] {
            for (int i = 0; i < actions; ++i) {
                apex::AdManager::instance->RunActions(kPages[i % 7], 1, 100);
                fw.frames(framesPerAction);
            }
        });
    }
    const double n = static_cast<double>(state.iterations()) * actions;
    state.counters["us_per_action"] = (withActions - without) / n * 1e6;
    state.counters["waits"] = static_cast<double>(fw.engine().mainThread().waits() - waits0);
    state.counters["waited_us"] = (fw.engine().mainThread().waitedSeconds() - waited0) * 1e6;
    state.counters["ad_pages"] = static_cast<double>(engine::ads::LocalAdService::of(fw.engine())->pagesShown() - pages0) /
                                 static_cast<double>(state.iterations());
    state.SetLabel(windowed ? "windowed queue, 1 ms frames, thread CPU time" : "headless queue, wall time");
}

void BM_OnePageAction(benchmark::State& state) { run(state, 1, 60); }
void BM_ThousandPageActions(benchmark::State& state) { run(state, 1000, 6); }

}  // namespace

BENCHMARK(BM_OnePageAction)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThousandPageActions)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThousandPageActions)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
