#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"

namespace apex {

// Headless runs start their calendar clock here (2026-01-01 00:00:00 UTC) unless --clock says otherwise.
inline constexpr std::int64_t kDefaultClock = 1767225600;

struct Options {
    bool headless = false;
    std::string script;      // "-" reads standard input
    std::string record;      // write the play in the window as a script to this file
    std::uint64_t seed = 1;
    std::string dataDir;     // empty: the user's data folder
    int fps = 60;
    std::string scene;       // empty: the first scene
    std::string levelsDir;   // empty: "levels" beside the program
    std::optional<bool> online;  // unset: the system's network state
    std::int64_t clock = -1;  // the calendar clock's start (seconds since 1970, UTC); -1: system time in a window, kDefaultClock headless
    bool debugKeys = false;
    std::string configHost;  // empty: the settings file's, else the maker's
    std::string screenshot;  // write this PNG after `at` seconds of game time, then quit
    float at = 0;
    bool timeFirstFrame = false;  // draw one frame, wait for it, print when that was since the process started, quit
    e_GameMode mode = e_GameMode::Career;
    int width = 0, height = 0;  // window or off-screen picture in pixels; 0: 1280 x 720
    std::string safeAreaText;   // --safe-area as given, read into safeArea
    engine::ScreenInsets safeArea;
    float dpi = 0;              // 0: unknown
    bool verbose = false;    // every diagnostic line on standard output, in a window too
    std::string gl;          // "core" or "es"; empty: core, else ES where only that can be made
    bool help = false;
};

// What --notch pretends: a landscape phone's camera cut-out on either side
// (it may be turned both ways) and the gesture bar at the bottom.
inline constexpr const char* kNotchInsets = "132,0,132,63";

// "L,T,R,B" in whole pixels 0..4000; false (out untouched) otherwise.
bool parseInsets(std::string_view text, engine::ScreenInsets& out);

// False with `error` set for an unknown option or a wrong value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
// The options and the driver's commands, for --help.
std::string usageText();
// Each option as its usage shows it: "--seed N", "--headless", ...
std::vector<std::string> optionUsages();

}  // namespace apex
