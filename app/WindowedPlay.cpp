#include "app/WindowedPlay.h"

#include <algorithm>
#include <thread>

#include "app/Recorder.h"
#include "app/Systems.h"
#include "platform/core/Engine.h"

namespace apex {

WindowedPlay::WindowedPlay(engine::Engine& engine, Backend& backend, int fps, Recorder* recorder)
    : engine_(engine), backend_(backend), step_(1.f / static_cast<float>(fps)), recorder_(recorder),
      last_(std::chrono::steady_clock::now()), due_(last_) {}

bool WindowedPlay::step() {
    if (engine_.quitRequested() || !backend_.pumpEvents() || engine_.quitRequested()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (recorder_) {
        recorder_->capture();
        engine_.runFrame(step_);
        // A slow machine plays in slow motion rather than skipping input.
        due_ = std::max(due_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<float>(step_)),
                        now - std::chrono::milliseconds(250));
        if (paced) std::this_thread::sleep_until(due_);
    } else {
        // Real time, clamped so a stall does not fast-forward the game.
        const float dt = std::chrono::duration<float>(now - last_).count();
        engine_.runFrame(std::min(dt, 0.1f));
    }
    last_ = now;
    backend_.present();
    return true;
}

}  // namespace apex
