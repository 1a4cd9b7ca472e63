#pragma once
// The automation driver: plays the real game from a script of one command a
// line, for tests, level designers and CI. Commands run between frames; a
// frame advances 1/fps s of unscaled time. The commands are the rows of the
// table in app/Commands.h.
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace apex {

// Why a screenshot fails in a headless run without an off-screen context.
inline constexpr const char* kNotDrawnHeadless =
    "screenshot: nothing is drawn in this run (headless runs draw with SDL_VIDEODRIVER=offscreen)";

// What the driver asks of the parts of the program it does not own. An
// empty hook makes its command print an error line saying it is not there.
struct DriverHooks {
    // Returns an empty string on success, else the reason (logged as an error).
    std::function<std::string(const std::string& name)> click, press, release, touch;
    std::function<std::string(float x, float y)> stick;
    std::function<std::string()> stickRelease;
    std::function<std::string(const std::string& file)> screenshot;
    std::function<std::string()> dumpObjects;  // the JSON array
    // After every frame the driver runs (window events, showing the frame);
    // false stops the script, as a closed window or a stop signal does.
    std::function<bool()> afterFrame;
};

class Driver {
public:
    Driver(engine::Engine& engine, int fps, DriverHooks hooks);

    // Runs the whole script. Returns the process exit code: 0; 2 for a bad
    // command (reported on standard error as "script:LINE: reason"); 1 when
    // the script ran to its end but some of its work failed (a screenshot).
    int run(std::istream& script);

    // Runs one command line; false and `error` set for a bad command.
    bool execute(const std::string& line, std::string& error);
    bool quitRequested() const { return quit_; }
    // Whether the run was stopped from outside (window closed, signal).
    bool stopped() const { return stopped_; }

    // For the command handlers.
    engine::Engine& engine() { return engine_; }
    const DriverHooks& hooks() const { return hooks_; }
    int fps() const { return fps_; }
    void frames(long long n);
    void requestQuit() { quit_ = true; }
    // A command that could not do its work: the script goes on, the run fails.
    void fail(const std::string& reason);
    int failures() const { return failures_; }

    // The JSON documents of `dump state` and `dump store`.
    std::string stateJson() const;
    std::string storeJson() const;

private:
    engine::Engine& engine_;
    int fps_;
    DriverHooks hooks_;
    bool quit_ = false;
    bool stopped_ = false;
    int failures_ = 0;
    std::string firstFailure_;
};

}  // namespace apex
