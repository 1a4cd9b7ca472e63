// The remote configuration: applying each document (parse and apply, and the
// apply step alone), and a whole launch against a local host serving the
// sample documents and pictures: wall time until the menu image shows, and
// the longest frame while the downloads ran (the budget is one frame, 1/60 s).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/remote/MenuAdPage.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/RemoteDocuments.h"
#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/xml/XmlDocument.h"

namespace {

// Has no trailing slash, so a path appended to it must begin with one. The launch benchmark also
// mounts this folder as its web root, so both kinds of benchmark use the same files.
const std::string kSamples = std::string(APEX_SOURCE_DIR) + "/content/remote";

// A file that cannot be opened gives an empty string, not an error.
std::string readSample(const std::string& path) {
    std::ifstream in(kSamples + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_CommonDocument_ParseAndApply(benchmark::State& state) {
    // Read once before the loop, so disk time stays out of the figure; the document and the fields
    // are made anew in each pass, so building and destroying them counts.
    const std::string text = readSample(apex::kAllCommonPath);
    for (auto _ : state) {
        engine::XmlDocument doc;
        doc.parse(text);
        apex::RemoteAdFields f;
        benchmark::DoNotOptimize(apex::ApplyCommonDocument(doc.root("GameData"), f));
    }
    state.SetLabel("per common document");
}
BENCHMARK(BM_CommonDocument_ParseAndApply)->Unit(benchmark::kMicrosecond);

void BM_CategoryDocument_ParseAndApply(benchmark::State& state) {
    const std::string text = readSample(apex::CategoryDocumentPath(2));
    for (auto _ : state) {
        engine::XmlDocument doc;
        doc.parse(text);
        apex::RemoteAdFields f;
        benchmark::DoNotOptimize(apex::ApplyCategoryDocument(doc.root("games"), apex::kPackageIdentifier, f));
    }
    state.SetLabel("per category document");
}
BENCHMARK(BM_CategoryDocument_ParseAndApply)->Unit(benchmark::kMicrosecond);

// Parses once, untimed, and applies the same tree in each pass; the gap to
// BM_CommonDocument_ParseAndApply is roughly the cost of parsing.
void BM_CommonDocument_ApplyOnly(benchmark::State& state) {
    engine::XmlDocument doc;
    doc.parse(readSample(apex::kAllCommonPath));
    for (auto _ : state) {
        apex::RemoteAdFields f;
        benchmark::DoNotOptimize(apex::ApplyCommonDocument(doc.root("GameData"), f));
    }
}
BENCHMARK(BM_CommonDocument_ApplyOnly)->Unit(benchmark::kMicrosecond);

// A launch: start scene, both documents, six pictures, the menu. The clock
// runs from the first frame until the menu image page shows the picture.
void BM_LaunchUntilTheMenuImageShows(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    httplib::Server server;
    // The server closes each connection after one response, so no worker thread sits waiting on an
    // idle one.
    server.set_keep_alive_max_count(1);
    server.set_mount_point("/", kSamples);
    // The system picks a free port, and binding here makes it known before the serving thread
    // starts; listen_after_bind blocks until stop().
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    double worstFrameMs = 0, framesOverBudget = 0, frames = 0, pictureMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string pattern = (std::filesystem::temp_directory_path() / "apextide-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside pattern itself, so pattern then holds the real folder
        // name.
        const std::filesystem::path dir = mkdtemp(pattern.data()) ? pattern : "/tmp/apextide-bench-remote";
        std::string error;
        auto store = engine::KeyValueStore::open(dir, &error);
        store->setString("IsGotWelcomeGift", "true");  // a later launch: no gift page in the way
        auto engine = std::make_unique<engine::Engine>();
        engine->setStore(store.get());
        apex::Options options;
        options.headless = true;
        auto backend = apex::installSystems(*engine, options);
        apex::registerGame(*engine);
        apex::XMLReader::ConfigHost = "http://127.0.0.1:" + std::to_string(port);
        // This flag is static and outlives the engine, so each iteration clears it to count as a
        // new run.
        apex::MenuAdPage::shownThisRun = false;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        bool pictureIn = false;
        engine->loadSceneNow(apex::firstSceneName(*engine));
        auto* http = engine::HttpClient::of(*engine);
        // At most 1800 frames, about 30 s at 16.667 ms each, so a menu image that never shows
        // cannot hang the benchmark.
        for (int f = 0; f < 60 * 30; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            engine->runFrame(1.f / 60);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            // Asked after the frame has run, so a frame that leaves no request in flight is not
            // counted.
            if (http && http->inFlight() > 0) {
                worstFrameMs = std::max(worstFrameMs, ms);
                // The comparison adds 1 or 0: a 17 ms frame counts against the 16.67 ms budget, a
                // 16 ms one does not.
                framesOverBudget += ms > 1000.0 / 60;
            }
            ++frames;
            // The latch records only the first frame at which the picture field is filled, which
            // may come before the page shows it.
            if (!pictureIn && !apex::RemoteAdSettings::current().readAdFields().menuAdImg.empty()) {
                pictureIn = true;
                pictureMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            apex::MenuAdPage* page = apex::MenuAdPage::instance;
            if (page && page->Page && page->Page->activeSelf() && page->MenuAdImg &&
                !page->MenuAdImg->sprite.empty())
                break;
            // Real time passes between frames, as on a phone at 60 frames a second.
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        }

        state.PauseTiming();
        // The engine was given a bare pointer to the store, so it goes first and the store after
        // it; the folder is deleted last.
        engine.reset();
        backend.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    // Averaged per iteration: 600 frames over 5 launches report 120. The worst frame is the
    // maximum and the over-budget count the total across all launches.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["worst_frame_ms_while_downloading"] = worstFrameMs;
    state.counters["frames_over_budget"] = framesOverBudget;
    state.counters["ms_until_the_picture_is_in"] = benchmark::Counter(pictureMs, benchmark::Counter::kAvgIterations);
    state.SetLabel("until the menu image shows (includes its 1 s page delay)");
    server.stop();
    // stop() lets listen_after_bind return, so the join can finish; destroying a thread still
    // joinable would terminate the program.
    serving.join();
}
// Wall time, because the loop sleeps between frames and CPU time would leave that out.
BENCHMARK(BM_LaunchUntilTheMenuImageShows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
