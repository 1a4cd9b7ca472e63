#pragma once
// The program's loop in a window. Free play runs each frame on the real time
// since the last one; a recorded session runs one fixed step of 1/fps s a
// drawn frame, kept to real time, so the recording's frame count is its clock
// whatever the display's rate.
#include <chrono>

namespace engine {
class Engine;
}

namespace apex {

class Backend;
class Recorder;

class WindowedPlay {
public:
    // With a recorder the steps are fixed and each frame's input is written down.
    WindowedPlay(engine::Engine& engine, Backend& backend, int fps, Recorder* recorder = nullptr);

    // One frame: the window's events, the game, the picture. False once the
    // window was closed or the game quit (then no frame ran).
    bool step();

    // Fixed steps wait for their time on the clock; tests turn that off.
    bool paced = true;

private:
    engine::Engine& engine_;
    Backend& backend_;
    float step_;
    Recorder* recorder_;
    std::chrono::steady_clock::time_point last_, due_;
};

}  // namespace apex
