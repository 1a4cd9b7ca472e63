#pragma once
// Turns window-system events into the engine's input: keys, the mouse (also
// as a touch, so on-screen sticks can be dragged with it), the wheel,
// fingers and a gamepad. Screen points are pixels, origin bottom-left.
//
// A press and its release that arrive between two frames (a quick tap, a
// scripted click) are spread over two frames, so the game sees the press.
#include <array>
#include <cstdint>

#include "platform/core/Input.h"

union SDL_Event;

namespace engine {

class Engine;

class InputEvents {
public:
    static constexpr float kStickDeadZone = 0.2f;

    explicit InputEvents(Engine& engine) : engine_(engine) {}

    void handle(const SDL_Event& event);
    // Call once per frame before its events: releases held back from the
    // last frame go out now.
    void newFrame();
    // Window points to drawable pixels (high-density displays).
    void setPixelScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    // Lets go of every key and button (the window lost the focus).
    void releaseAll();

    // A stick position after the dead zone, rescaled so it starts from 0 at its edge.
    static float deadZone(float value);

private:
    enum Source : std::uint8_t { Keyboard = 1, Pad = 2 };
    void setKey(Key k, Source s, bool down);
    void setButton(int button, bool down);
    void beginTouch(int slot, glm::vec2 p);
    void endTouch(int slot, glm::vec2 p);
    void updatePadAxes();
    int fingerSlot(std::int64_t sdlFinger, bool create);
    void freeFinger(int slot);
    glm::vec2 fromWindow(int x, int y) const;

    Engine& engine_;
    float scaleX_ = 1, scaleY_ = 1;
    std::array<std::uint8_t, static_cast<std::size_t>(Key::Count)> sources_{};
    float stickX_ = 0, stickY_ = 0;
    bool dpad_[4] = {false, false, false, false};  // up, down, left, right
    // Touch ids handed out lowest-first, as phones number fingers.
    static constexpr int kSlots = 10;
    std::array<std::int64_t, kSlots> fingers_{};
    std::array<bool, kSlots> used_{};
    int mouseTouch_ = -1;  // slot of the touch the left mouse button is making

    // What went down since the last frame, and releases held back for it.
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyFresh_{}, keyHeldBack_{};
    std::array<bool, 3> buttonFresh_{}, buttonHeldBack_{}, buttonDown_{};
    std::array<bool, kSlots> touchFresh_{}, touchHeldBack_{};
    std::array<glm::vec2, kSlots> touchEndAt_{};
};

}  // namespace engine
