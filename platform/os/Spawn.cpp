/*
 * Starts a program without waiting for it and answers whether a name can be found on PATH. Success
 * means the program started, not that it did its work.
 */
#include "platform/os/Spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace engine {

bool spawnDetached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    // The spawn interface wants non-const pointers but does not change the strings.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Without a wait the ended child would stay a zombie; waiting here would block the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool onPath(std::string_view program) {
    if (program.empty() || program.find('/') != std::string_view::npos) return false;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // Empty PATH entries are skipped, so the current folder is not searched through them.
        if (!dir.empty() && access((dir + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace engine
