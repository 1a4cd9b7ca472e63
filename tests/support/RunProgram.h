#pragma once
// Runs the built game program with a script on standard input and collects
// what it prints: for end-to-end tests of the automation driver.
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;
    std::string out, err;
    std::vector<std::string> outLines() const;
    // The JSON text after "PREFIX " of the last such line, or "".
    std::string lastLine(const std::string& prefix) const;
};

// args are appended to the program path; the script is fed on standard input.
ProgramResult runGame(const std::string& args, const std::string& script, const std::string& env = "");

}  // namespace testing_support
