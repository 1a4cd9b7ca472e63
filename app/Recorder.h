#pragma once
// Writes play in the window down as a driver script that replays it headless.
// Before every frame it takes what the window fed the engine's input (keys
// that went down or up, fingers and the left mouse button at canvas pixels,
// the gamepad's stick, the wheel, the canvas size) and writes the changes,
// with the frames run since as `frames N`; the application going to the
// background and back is written as it happens. The window must run fixed
// steps of 1/fps s, so the frame count is the replay's clock.
//
// A script of these lines replays exactly: the same input reaches the same
// frames through the same calls. A press also names, in a comment, the
// widget under the point ("finger down 0 652 96  # Btn_Play").
#include <array>
#include <filesystem>
#include <ostream>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace apex {

struct Options;

class Recorder : public engine::EngineSystem {
public:
    // Writes the header: how to replay, with the options the replay needs
    // (seed, fps, the canvas size, the calendar clock, the network).
    Recorder(engine::Engine& engine, std::ostream& out, const Options& options);

    // Call right before each frame runs.
    void capture();
    // The frames since the last change and a closing `dump state`; the
    // state the play ended in (`dump state`'s JSON), if given, follows as a
    // comment for comparing a replay with.
    void finish(const std::string& endState = "");
    static constexpr const char* kEndStateLine = "# the play ended in: state ";

    // The play starts from the save in the data folder, so a replay needs it
    // too: copies the folder (all but the navigation cache and the lock) to
    // startingSaveOf(recording), replacing an older copy. Empty on success,
    // else the reason.
    static std::string keepStartingSave(const std::filesystem::path& dataDir, const std::filesystem::path& recording);
    static std::filesystem::path startingSaveOf(const std::filesystem::path& recording);

    // The options of a replay as the header gives them ("--seed 1 --fps 60 ...").
    static std::string replayOptions(const Options& options, const engine::Screen& screen);
    // The line of the header that holds them.
    static constexpr const char* kOptionsLine = "# replay options: ";

    void applicationPaused(bool paused) override;

private:
    void write(const std::string& line);
    void catchUp();  // `frames N` up to now
    std::string widgetAt(glm::vec2 point) const;

    engine::Engine& engine_;
    std::ostream& out_;
    long lastFrame_ = 0;
    int width_ = 0, height_ = 0;
    std::array<bool, static_cast<std::size_t>(engine::Key::Count)> keys_{};
    glm::vec2 pad_{0.f};
    bool finished_ = false;
};

}  // namespace apex
