#include "app/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/Driver.h"
#include "app/Options.h"
#include "app/Recorder.h"
#include "app/Systems.h"
#include "app/WindowedPlay.h"
#include "content/Game.h"
#include "content/LevelLayout.h"
#include "content/GamePlayScene.h"
#include "game/core/SaveNotice.h"
#include "game/core/StaticVariables.h"
#include "game/remote/RemoteSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/net/Reachability.h"
#include "platform/store/KeyValueStore.h"

namespace apex {
namespace {

// Set by the stop signals, whichever thread they land on; the wake pipe
// lets a script read from standard input give up at once too.
std::atomic<int> stopSignal{0};
int wakePipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal) {
    stopSignal.store(signal);
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
    }
}

// SIGINT and SIGTERM end the run between two frames, so the store closes
// normally.
void catchStopSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Standard input for a script: a read that waits for the next line ends as
// soon as a stop signal comes.
class StoppableInput : public std::streambuf {
public:
    explicit StoppableInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        for (;;) {
            if (stopSignal.load()) return traits_type::eof();
            pollfd p[2] = {{fd_, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            if (poll(p, wakePipe[0] >= 0 ? 2 : 1, -1) < 0) {
                if (errno == EINTR) continue;
                return traits_type::eof();
            }
            if (p[1].revents) return traits_type::eof();
            if (!p[0].revents) continue;
            const ssize_t n = read(fd_, buffer_, sizeof buffer_);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return traits_type::eof();
            setg(buffer_, buffer_, buffer_ + n);
            return traits_type::to_int_type(*gptr());
        }
    }

private:
    int fd_;
    char buffer_[4096];
};

// The exit code once the run is over: a stop signal's, else a run whose
// saves failed ends with 3 and says so, whatever the script did.
int finish(int code, const engine::KeyValueStore& store) {
    if (const int failed = store.failedWrites(); failed > 0) {
        std::fprintf(stderr, "apextide: %d save%s failed in this run: the last progress may not have been kept\n",
                     failed, failed == 1 ? "" : "s");
        if (code == 0) code = 3;
    }
    if (stopSignal) {
        std::fprintf(stderr, "apextide: stopped by signal %d\n", stopSignal.load());
        code = 128 + stopSignal.load();
    }
    return code;
}

// Seconds since the kernel started this process (its record has 10 ms steps).
double processAge() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {}  // the 22nd field is the start, in clock ticks since boot
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double ticks = std::strtod(field.c_str(), nullptr);
    return static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9 -
           ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// --time-first-frame's answer, once the frame is drawn and finished; the
// monotonic clock lets a launcher time the run from its own start.
int reportFirstFrame(Backend& backend) {
    if (!backend.drawAndWait()) {
        std::fprintf(stderr, "apextide: --time-first-frame: %s\n", backend.whyNotDrawn().c_str());
        return 1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame finished %.3f s after the process started (monotonic clock %lld.%09ld s)\n", processAge(),
                static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int runProgram(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "apextide: %s\n(apextide --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    std::ofstream recordFile;
    if (!options.record.empty()) {
        recordFile.open(options.record, std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "apextide: cannot write the recording '%s'\n", options.record.c_str());
            return 2;
        }
        // A replay needs the same calendar and the same network as the play.
        if (options.clock < 0) options.clock = static_cast<std::int64_t>(std::time(nullptr));
        if (!options.online) options.online = false;
    }

    std::ifstream scriptFile;
    if (!options.script.empty() && options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::fprintf(stderr, "apextide: cannot read the script '%s'\n", options.script.c_str());
            return 2;
        }
    }

    // A player's terminal gets warnings, errors and a few lines for them;
    // the automation driver's output keeps every diagnostic line.
    const bool driven = options.headless || !options.script.empty();
    engine::log::setConsoleVerbosity(driven || options.verbose ? engine::log::Verbosity::All
                                                               : engine::log::Verbosity::Player);

    auto dir = options.dataDir.empty() ? engine::KeyValueStore::defaultDirectory()
                                       : std::filesystem::path(options.dataDir);
    if (recordFile.is_open()) {
        if (std::string why = Recorder::keepStartingSave(dir, options.record); !why.empty()) {
            std::fprintf(stderr, "apextide: --record: %s\n", why.c_str());
            return 1;
        }
    }
    auto store = engine::KeyValueStore::open(dir, &error);
    if (!store) {
        std::fprintf(stderr, "apextide: %s\n", error.c_str());
        return 1;
    }
    catchStopSignals();
    applyRemoteSettings(options.configHost, dir);

    std::error_code ec;
    if (!options.levelsDir.empty() && !std::filesystem::is_directory(options.levelsDir, ec)) {
        std::fprintf(stderr, "apextide: --levels-dir: '%s' is not a folder\n", options.levelsDir.c_str());
        return 2;
    }

    engine::Engine engine;
    engine.setStore(store.get());
    engine.random().seed(options.seed);
    if (options.online) engine.setOnline(*options.online);
    else engine.setReachabilityProbe(engine::systemReportsOnline);
    engine.setDebugInput(options.debugKeys);

    if (options.width > 0) engine.screen().width = options.width;
    if (options.height > 0) engine.screen().height = options.height;
    engine.screen().safeArea = options.safeArea;
    engine.screen().dpi = options.dpi;
    auto backend = installSystems(engine, options);
    // Navigation meshes built once are kept beside the save for later runs.
    // Those of the shipped levels come baked beside the program.
    if (auto* nav = engine::Navigation::of(engine)) {
        nav->setCacheFolder(dir / "navmesh");
        nav->setBakedFolder(defaultLevelsDir().parent_path() / "navmesh");
    }
    registerGame(engine, options.levelsDir);
    watchSaves(engine);
    StaticVariables::m_GameMode = options.mode;

    // A match starts in the surface gameplay scene unless a scene is named.
    std::string first = !options.scene.empty()                       ? options.scene
                        : options.mode == e_GameMode::Multiplayer    ? std::string(kSurfaceScene)
                                                                     : firstSceneName(engine);
    if (!engine.hasScene(first)) {
        std::fprintf(stderr, "apextide: unknown scene '%s'\n", first.c_str());
        return 2;
    }
    engine.loadSceneNow(first);

    if (options.headless || !options.script.empty()) {
        const float dt = 1.f / static_cast<float>(options.fps);
        DriverHooks hooks = makeDriverHooks(engine, *backend);
        Backend* b = backend.get();
        // A window in a scripted run still shows its frames and hears its close button.
        const bool windowed = !options.headless;
        hooks.afterFrame = [b, windowed] {
            bool open = true;
            if (windowed) {
                open = b->pumpEvents();
                b->present();
            }
            return open && !stopSignal;
        };
        if (options.timeFirstFrame) {
            engine.runFrame(dt);
            return finish(reportFirstFrame(*backend), *store);
        }
        Driver driver(engine, options.fps, std::move(hooks));
        int code = 0;
        StoppableInput stdinBuffer(0);
        std::istream standardInput(&stdinBuffer);
        if (!options.script.empty()) code = options.script == "-" ? driver.run(standardInput) : driver.run(scriptFile);
        if (code == 0 && !stopSignal && !options.screenshot.empty()) {
            while (engine.time().time() < options.at && !engine.quitRequested() && !stopSignal) engine.runFrame(dt);
            std::string failure = backend->screenshot(options.screenshot);
            if (!failure.empty()) {
                std::fprintf(stderr, "apextide: %s\n", failure.c_str());
                code = 1;
            }
        }
        return finish(code, *store);
    }

    engine::log::notice("Apex Tide: steer with the arrow keys, WASD, a gamepad or the on-screen stick; Space jumps, "
                        "Escape is Back, F11 full screen, F3 frame rate, F4 drawing quality");

    Recorder* recorder = nullptr;
    if (recordFile.is_open()) {
        recorder = &engine.addSystem<Recorder>(engine, recordFile, options);
        engine::log::notice("Recording the play to " + options.record +
                            (*options.online ? " (online: web answers may come at other frames in a replay)"
                                             : " (offline; --online records with the network, but a replay cannot time its answers)"));
    }
    WindowedPlay play(engine, *backend, options.fps, recorder);
    if (options.timeFirstFrame) return finish(play.step() ? reportFirstFrame(*backend) : 0, *store);
    while (!stopSignal && play.step()) {
        if (!options.screenshot.empty() && engine.time().time() >= options.at) {
            std::string failure = backend->screenshot(options.screenshot);
            if (!failure.empty()) std::fprintf(stderr, "apextide: %s\n", failure.c_str());
            break;
        }
    }
    if (recorder) {
        recorder->finish(Driver(engine, options.fps, {}).stateJson());
        if (!recordFile) std::fprintf(stderr, "apextide: the recording '%s' could not be written in full\n", options.record.c_str());
    }
    return finish(0, *store);
}

}  // namespace apex
