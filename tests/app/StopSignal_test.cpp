// A stop signal ends a scripted run between two frames: quickly, with the
// exit code the shell expects and the save closed as after any other run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

struct Running {
    pid_t pid = -1;
    int out = -1;  // the program's standard output
    int in = -1;   // its standard input, kept open
};

// Starts the game; its standard input is a pipe that stays open.
Running start(const std::vector<std::string>& args, bool windowed) {
    int outPipe[2];
    if (pipe(outPipe) != 0) return {};
    int inPipe[2];
    if (pipe(inPipe) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::vector<char*> argv{const_cast<char*>(APEX_BINARY)};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        if (!windowed) argv.push_back(const_cast<char*>("--headless"));
        argv.push_back(nullptr);
        execv(APEX_BINARY, argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(inPipe[0]);
    return {pid, outPipe[0], inPipe[1]};
}

// Reads the program's output until a line starts with `prefix` (or 20 s pass).
bool waitForLine(int fd, const std::string& prefix) {
    std::string seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find("\n" + prefix) != std::string::npos || seen.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

TEST(StopSignal, EndsAWindowedOrPipedScriptWithinASecondWithTheSaveIntact) {
    struct Case {
        const char* name;
        bool windowed, fromStdin;
        int signal;
    } cases[] = {
        {"window, SIGTERM", true, false, SIGTERM},
        {"window, SIGINT", true, false, SIGINT},
        {"headless script waiting on a pipe, SIGTERM", false, true, SIGTERM},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        const auto script = data.path() / "play.txt";
        std::ofstream(script) << "store set-int Marker 7\ndump store\nwait 600\n";
        std::vector<std::string> args{"--data-dir", data.str(), "--scene", "GamePlay_Surface", "--script",
                                      c.fromStdin ? "-" : script.string()};
        Running r = start(args, c.windowed);
        ASSERT_GT(r.pid, 0);
        // From a pipe: the first lines, then the pipe stays open and silent.
        const std::string first = "store set-int Marker 7\ndump store\n";
        if (c.fromStdin) {
            ASSERT_EQ(write(r.in, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        }
        ASSERT_TRUE(waitForLine(r.out, "store ")) << "the run did not get going";
        const auto sent = std::chrono::steady_clock::now();
        kill(r.pid, c.signal);
        int status = 0;
        waitpid(r.pid, &status, 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        close(r.out);
        close(r.in);
        // Well under a second on an idle machine; the slack covers sanitizer builds on a busy
        // machine. The fault this catches ignored the signal for ten seconds and more.
        EXPECT_LT(took, 3.0);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);

        engine::log::setConsoleEnabled(false);
        std::string error;
        auto store = engine::KeyValueStore::open(data.path(), &error);
        ASSERT_TRUE(store) << error;  // the lock is free and the file passes its check
        EXPECT_EQ(store->getInt("Marker"), 7);
    }
}
