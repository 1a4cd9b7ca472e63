/*
 * Runs the game through the shell with its three standard streams redirected to files in a
 * temporary folder, then reads the output back into a result.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/LocalWebHost.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "tests/support/TempDir.h"

namespace testing_support {

std::vector<std::string> ProgramResult::outLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string ProgramResult::lastLine(const std::string& prefix) const {
    std::string found;
    // The added space keeps prefix "A" from matching a line that starts with "AB".
    for (auto& l : outLines())
        if (l.rfind(prefix + " ", 0) == 0) found = l.substr(prefix.size() + 1);
    return found;
}

ProgramResult runGame(const std::string& args, const std::string& script, const std::string& env) {
    TempDir io;
    auto in = io.path() / "script.txt", out = io.path() / "out.txt", err = io.path() / "err.txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(in) << script;
    std::string cmd = env + " SDL_AUDIODRIVER=dummy " + std::string(APEX_BINARY) + " --config-host " + kDeadHost + " " + args + " < '" + in.string() +
                      "' > '" + out.string() + "' 2> '" + err.string() + "'";
    int status = std::system(cmd.c_str());
    ProgramResult r;
    // -1 also covers a shell that could not be started.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    r.out = o.str();
    r.err = e.str();
    return r;
}

}  // namespace testing_support
