#pragma once
namespace apex {
// Parses the command line, builds the engine and runs the game (windowed, or
// headless with the automation driver). Returns the process exit code.
int runProgram(int argc, char** argv);
}  // namespace apex
