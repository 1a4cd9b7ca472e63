/*
 * Receives SDL events one at a time in handle() and reports them to the engine's Input as keys,
 * buttons, touches, scroll and pad axes. Presses go out at once and are marked fresh; a release
 * that meets a fresh mark is stored as held back instead. newFrame() sends those stored releases
 * and clears the marks, so it has to run before the frame's events are handled. Touches live in
 * numbered slots shared by fingers and the left mouse button, and a slot is freed only when its
 * end has been sent.
 */
#include "platform/render/InputEvents.h"

#include <cmath>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"

namespace engine {
namespace {

bool keyFor(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = Key::Back; return true;
        case SDLK_t: out = Key::T; return true;
        case SDLK_h: out = Key::H; return true;
        case SDLK_p: out = Key::P; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_w: out = Key::W; return true;
        case SDLK_a: out = Key::A; return true;
        case SDLK_s: out = Key::S; return true;
        case SDLK_d: out = Key::D; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = Key::Return; return true;
        case SDLK_F11: out = Key::F11; return true;
        case SDLK_F3: out = Key::F3; return true;
        case SDLK_F4: out = Key::F4; return true;
        case SDLK_m: out = Key::M; return true;
        case SDLK_r: out = Key::R; return true;
        case SDLK_TAB: out = Key::Tab; return true;
        case SDLK_q: out = Key::Q; return true;
        case SDLK_e: out = Key::E; return true;
        default: return false;
    }
}

// SDL numbers buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
int mouseButton(std::uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// Maps the range from the zone's edge to 1 onto 0 to 1 and keeps the sign: 0.2 gives 0, 0.6 gives
// 0.5 and 1 gives 1. The cap matters for lengths above 1, which updatePadAxes can pass for a
// diagonal.
float InputEvents::deadZone(float v) {
    float a = std::fabs(v);
    if (a <= kStickDeadZone) return 0;
    float s = std::fmin(1.f, (a - kStickDeadZone) / (1.f - kStickDeadZone));
    return v < 0 ? -s : s;
}

// SDL counts y down from the top, so the row is flipped after scaling: with height 600 and scale
// 1, y 0 becomes 599 and y 599 becomes 0.
glm::vec2 InputEvents::fromWindow(int x, int y) const {
    const Screen& s = engine_.screen();
    float px = static_cast<float>(x) * scaleX_;
    float py = static_cast<float>(y) * scaleY_;
    return {px, static_cast<float>(s.height) - 1.f - py};
}

// Each key keeps one bit per source, so Space held on both keyboard and pad stays down until both
// have let go.
void InputEvents::setKey(Key k, Source s, bool down) {
    const auto i = static_cast<std::size_t>(k);
    auto& bits = sources_[i];
    bits = down ? static_cast<std::uint8_t>(bits | s) : static_cast<std::uint8_t>(bits & ~s);
    if (down) keyFresh_[i] = true;
    if (bits == 0 && keyFresh_[i]) {
        keyHeldBack_[i] = true;  // let the game see this frame's press first
        return;
    }
    engine_.input().setKey(k, bits != 0);
}

void InputEvents::newFrame() {
    Input& in = engine_.input();
    for (std::size_t i = 0; i < keyHeldBack_.size(); ++i) {
        // Sends the present state, not a plain release: after press, release and press again
        // within one frame, the key has to stay down.
        if (keyHeldBack_[i]) in.setKey(static_cast<Key>(i), sources_[i] != 0);
        keyHeldBack_[i] = keyFresh_[i] = false;
    }
    for (int b = 0; b < 3; ++b) {
        auto i = static_cast<std::size_t>(b);
        if (buttonHeldBack_[i]) in.setMouseButton(b, buttonDown_[i]);
        buttonHeldBack_[i] = buttonFresh_[i] = false;
    }
    for (int s = 0; s < kSlots; ++s) {
        auto i = static_cast<std::size_t>(s);
        if (touchHeldBack_[i]) {
            // The end goes out at the point where the finger lifted, and only then can the slot be
            // given to another touch.
            in.touchEnd(s, touchEndAt_[i]);
            freeFinger(s);
        }
        touchHeldBack_[i] = touchFresh_[i] = false;
    }
}

void InputEvents::setButton(int b, bool down) {
    auto i = static_cast<std::size_t>(b);
    // Recorded before the early return because newFrame reads it to decide what to send.
    buttonDown_[i] = down;
    if (down) buttonFresh_[i] = true;
    if (!down && buttonFresh_[i]) {
        buttonHeldBack_[i] = true;
        return;
    }
    engine_.input().setMouseButton(b, down);
}

void InputEvents::beginTouch(int slot, glm::vec2 p) {
    touchFresh_[static_cast<std::size_t>(slot)] = true;
    engine_.input().touchBegin(slot, p);
}

void InputEvents::endTouch(int slot, glm::vec2 p) {
    auto i = static_cast<std::size_t>(slot);
    if (touchFresh_[i]) {
        // The slot stays taken until the held-back end goes out, and no
        // longer answers to its finger, which may touch down again.
        touchHeldBack_[i] = true;
        touchEndAt_[i] = p;
        // Gives the waiting slot an id of its own, -1 for slot 0 and -10 for slot 9, none of which
        // equals the mouse's -1000. If the same finger touches down again, it gets another slot.
        fingers_[i] = -1 - slot;
        return;
    }
    engine_.input().touchEnd(slot, p);
    freeFinger(slot);
}

// The d-pad overrides the stick on each axis separately. Opposite directions pressed together
// cancel to 0, which leaves that axis to the stick.
void InputEvents::updatePadAxes() {
    int dx = (dpad_[3] ? 1 : 0) - (dpad_[2] ? 1 : 0);
    int dy = (dpad_[0] ? 1 : 0) - (dpad_[1] ? 1 : 0);
    // The stick's dead zone is radial so a diagonal is not cut to one axis.
    float len = std::hypot(stickX_, stickY_);
    float sx = 0, sy = 0;
    if (len > kStickDeadZone) {
        // Shortens both parts by one factor, so the direction is kept: (0.3, 0.4) has length 0.5,
        // which becomes 0.375, a factor of 0.75, and the result is (0.225, 0.3).
        float scaled = deadZone(len) / len;
        sx = stickX_ * scaled;
        sy = stickY_ * scaled;
    }
    engine_.input().setGamepadAxes(dx != 0 ? static_cast<float>(dx) : sx, dy != 0 ? static_cast<float>(dy) : sy);
}

// Returns the slot a finger already holds, or with create the lowest free one. The answer is -1
// for an unknown finger without create and when all ten slots are taken.
int InputEvents::fingerSlot(std::int64_t finger, bool create) {
    for (int i = 0; i < kSlots; ++i)
        if (used_[static_cast<std::size_t>(i)] && fingers_[static_cast<std::size_t>(i)] == finger) return i;
    if (!create) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!used_[static_cast<std::size_t>(i)]) {
            used_[static_cast<std::size_t>(i)] = true;
            fingers_[static_cast<std::size_t>(i)] = finger;
            return i;
        }
    return -1;
}

void InputEvents::freeFinger(int slot) {
    if (slot >= 0 && slot < kSlots) used_[static_cast<std::size_t>(slot)] = false;
}

// Releases go out at once here, without being held back for a frame. A mouse touch ends at the
// last known pointer position, since losing the focus brings no point of its own.
void InputEvents::releaseAll() {
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i]) {
            sources_[i] = 0;
            engine_.input().setKey(static_cast<Key>(i), false);
        }
    for (int b = 0; b < 3; ++b) engine_.input().setMouseButton(b, false);
    if (mouseTouch_ >= 0) {
        engine_.input().touchEnd(mouseTouch_, engine_.input().mousePosition(), true);
        freeFinger(mouseTouch_);
        mouseTouch_ = -1;
    }
}

void InputEvents::handle(const SDL_Event& e) {
    Input& in = engine_.input();
    const Screen& screen = engine_.screen();
    // A real mouse, not one SDL makes up from a finger.
    constexpr std::int64_t kMouseFinger = -1000;
    switch (e.type) {
        case SDL_QUIT: engine_.quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine_.quit();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Key-up events go to another window once the focus is gone, so keys still held
                // would otherwise stay down.
                releaseAll();
                engine_.input().setFocused(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.input().setFocused(true);
            // On a desktop, a hidden or unfocused window is the app in the background.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                engine_.setApplicationPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                engine_.setApplicationPaused(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND: engine_.setApplicationPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: engine_.setApplicationPaused(false); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would mark a held key as fresh again and delay its release by a frame;
            // it would also flip full screen over and over while F11 is held.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            Key k;
            if (!keyFor(e.key.keysym.sym, k)) break;
            setKey(k, Keyboard, down);
            if (k == Key::F11 && down) engine_.screen().fullScreen = !engine_.screen().fullScreen;
            break;
        }
        case SDL_MOUSEMOTION: {
            glm::vec2 p = fromWindow(e.motion.x, e.motion.y);
            in.setMousePosition(p);
            // Mouse events SDL derives from a finger still move the pointer, but the touch itself
            // is reported by the finger events below.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseTouch_ >= 0) in.touchMove(mouseTouch_, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            glm::vec2 p = fromWindow(e.button.x, e.button.y);
            in.setMousePosition(p);
            int b = mouseButton(e.button.button);
            if (b >= 0) setButton(b, down);
            // From here on only the left button of a real mouse counts, as it doubles as a touch.
            if (b != 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
            if (down && mouseTouch_ < 0) {
                // May stay -1 when every slot is taken; the later release then finds no touch to
                // end.
                mouseTouch_ = fingerSlot(kMouseFinger, true);
                if (mouseTouch_ >= 0) beginTouch(mouseTouch_, p);
            } else if (!down && mouseTouch_ >= 0) {
                endTouch(mouseTouch_, p);
                mouseTouch_ = -1;
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // One notch is a tenth, as the scroll-wheel axis reads on desktops.
            float y = e.wheel.preciseY;
            // SDL reports the sign reversed for a flipped wheel, so this restores the usual
            // direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            in.addScroll(y * 0.1f);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers SDL makes up from the mouse would double the mouse's own touch.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Finger positions arrive as fractions from 0 to 1 with y going down, so they are
            // flipped and multiplied by the screen size; the window scale plays no part.
            glm::vec2 p{e.tfinger.x * static_cast<float>(screen.width),
                        (1.f - e.tfinger.y) * static_cast<float>(screen.height)};
            // Only a touch-down may claim a slot. Movement or lifting of a finger without one is
            // ignored, which includes a finger whose end is being held back.
            int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN) beginTouch(slot, p);
            else if (e.type == SDL_FINGERMOTION) in.touchMove(slot, p);
            else endTouch(slot, p);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so the lowest value lands just under -1 and is
            // clamped below.
            float v = static_cast<float>(e.caxis.value) / 32767.f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = std::fmax(-1.f, v);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -std::fmax(-1.f, v);  // SDL: down is positive
            else break;
            updatePadAxes();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: setKey(Key::Space, Pad, down); break;
                case SDL_CONTROLLER_BUTTON_B: setKey(Key::Back, Pad, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: dpad_[0] = down; updatePadAxes(); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: dpad_[1] = down; updatePadAxes(); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: dpad_[2] = down; updatePadAxes(); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: dpad_[3] = down; updatePadAxes(); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad that is unplugged may leave its stick tilted or a button down, so its state is
            // cleared by hand. Dropping just the Pad bit keeps Space down if the keyboard holds it
            // too.
            stickX_ = stickY_ = 0;
            for (bool& d : dpad_) d = false;
            updatePadAxes();
            setKey(Key::Space, Pad, false);
            setKey(Key::Back, Pad, false);
            break;
        default: break;
    }
}

}  // namespace engine
