// Process start to the first drawn frame, off screen, as a player's launch
// pays it: each launch runs the game program beside this one,
//   SDL_VIDEODRIVER=offscreen apextide --headless --time-first-frame [--scene S]
// timed from just before the spawn (so exec and dynamic linking count) to the
// moment the game has drawn its first frame and glFinish returned, both read
// on the system's monotonic clock. Every launch is a new process; the figure
// is the median of the launches with its spread, no average.
//   BM_StartToFirstFrame/menu|level1/fresh|warm  a player's launch into the
//       menu (the start scene first), the menu scene itself, or level 1
//       (--scene GamePlay_Surface); a new save folder each launch, or one a
//       launch before has used.
//   .../cold shader cache                      the same with Mesa's shader
//       cache off: a first launch after installing, every shader compiled.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

double monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string gameProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "apextide").string();
}

struct Launch {
    double seconds = 0;  // spawn to the first frame finished
    double ownAge = 0;   // what the game read of its own age (10 ms steps)
};

// One launch; nothing when the game did not report a drawn frame.
std::optional<Launch> launch(const std::string& scene, const std::filesystem::path& data, bool coldShaders) {
    std::vector<std::string> args = {gameProgram(), "--headless", "--time-first-frame", "--data-dir", data.string()};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    if (coldShaders) env.emplace_back("MESA_SHADER_CACHE_DISABLE=true");
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (key != "SDL_VIDEODRIVER" && key != "SDL_AUDIODRIVER" && key != "MESA_SHADER_CACHE_DISABLE") env.push_back(kv);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double start = monotonicNow();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const std::string mark = "first frame finished ";
    const std::size_t at = text.find(mark);
    const std::size_t clock = text.find("monotonic clock ", at);
    if (at == std::string::npos || clock == std::string::npos) return std::nullopt;
    Launch l;
    l.ownAge = std::strtod(text.c_str() + at + mark.size(), nullptr);
    l.seconds = std::strtod(text.c_str() + clock + 16, nullptr) - start;
    return l;
}

struct Case {
    const char* name;
    const char* scene;
    bool warm;
    bool coldShaders;
};

const Case kCases[] = {
    {"menu, fresh save folder", "", false, false},
    {"menu, warm save folder", "", true, false},
    {"menu scene directly (--scene 0_Menu), fresh save folder", "0_Menu", false, false},
    {"level 1, fresh save folder", "GamePlay_Surface", false, false},
    {"level 1, warm save folder", "GamePlay_Surface", true, false},
    {"menu, fresh, cold shader cache", "", false, true},
    {"level 1, fresh, cold shader cache", "GamePlay_Surface", false, true},
};

std::vector<std::string> summary;

void BM_StartToFirstFrame(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    testing_support::TempDir warm;
    if (c.warm && !launch(c.scene, warm.path(), c.coldShaders)) {
        state.SkipWithError("the game did not report a drawn frame (is it built beside this program?)");
        return;
    }
    std::vector<double> ms, own;
    for (auto _ : state) {
        std::optional<testing_support::TempDir> fresh;
        if (!c.warm) fresh.emplace();
        const auto l = launch(c.scene, c.warm ? warm.path() : fresh->path(), c.coldShaders);
        if (!l) {
            state.SkipWithError("the game did not report a drawn frame (is it built beside this program?)");
            return;
        }
        state.SetIterationTime(l->seconds);
        ms.push_back(l->seconds * 1e3);
        own.push_back(l->ownAge * 1e3);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(own.begin(), own.end());
    const double median = ms[ms.size() / 2];
    state.counters["median ms"] = median;
    state.counters["min ms"] = ms.front();
    state.counters["max ms"] = ms.back();
    state.counters["own median ms"] = own[own.size() / 2];
    state.SetLabel(c.name);
    char line[200];
    std::snprintf(line, sizeof line, "start to first frame, %s: %.0f ms median (%.0f .. %.0f) over %zu launches", c.name,
                  median, ms.front(), ms.back(), ms.size());
    summary.emplace_back(line);
}
BENCHMARK(BM_StartToFirstFrame)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& s : summary) std::printf("%s\n", s.c_str());
}
