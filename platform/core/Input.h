#pragma once
// Input state of the current frame. The window backend or the automation
// driver feeds raw changes; beginFrame() turns them into this frame's edges.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class Key {
    Space, Back, T, H, P, Up, Down, Left, Right, W, A, S, D, Return, F11, M, R, Tab, F3, F4, Q, E,
    Count
};
// "space", "escape"/"back", "t", "up", "w", ... ; false for unknown names.
bool keyFromName(std::string_view name, Key& out);
// The name a script uses for the key: "Space", "Escape", "Up", "F11", ...
const char* keyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};  // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    bool key(Key k) const { return holders_.empty() && held_[idx(k)]; }
    bool keyDown(Key k) const { return holders_.empty() && down_[idx(k)]; }
    bool keyUp(Key k) const { return holders_.empty() && up_[idx(k)]; }

    // A page that covers the whole game (a full-screen ad) takes the keys and
    // axes: while any page holds them they read as nothing to everyone else,
    // and the newest holder reads its keys through heldKeyDown. Letting go
    // drops this frame's key edges, so the key that closed the page does not
    // also reach what lies under it. Pointers are the widgets' business.
    void holdKeys(const void* holder);
    void releaseKeys(const void* holder);
    bool keysHeld() const { return !holders_.empty(); }
    bool heldKeyDown(const void* holder, Key k) const {
        return !holders_.empty() && holders_.back() == holder && down_[idx(k)];
    }

    // "Horizontal", "Vertical" (keys, gamepad, or a value held by the driver),
    // "Mouse ScrollWheel"; 0 for unknown names.
    float axis(std::string_view name) const;

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Whether the window has the focus (losing it also pauses the application).
    bool focused() const { return focused_; }

    glm::vec2 mousePosition() const { return mouse_; }
    bool mouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }

    // Feeding side.
    void setKey(Key k, bool down) { raw_[idx(k)] = down; }
    // Down on the next frame, up the one after; taps given quicker than that
    // queue up, so every tap is seen as one press.
    void tapKey(Key k) { ++taps_[idx(k)]; }
    void setAxisOverride(std::string_view name, float value);
    void setGamepadAxes(float horizontal, float vertical) { padH_ = horizontal; padV_ = vertical; }
    void addScroll(float amount) { scrollPending_ += amount; }
    void setFocused(bool on) { focusedRaw_ = on; }
    void setMousePosition(glm::vec2 p) { mouse_ = p; }
    void setMouseButton(int b, bool down) { if (b >= 0 && b < 3) mouseRaw_[b] = down; }
    void touchBegin(int finger, glm::vec2 p);
    void touchMove(int finger, glm::vec2 p);
    void touchEnd(int finger, glm::vec2 p, bool cancelled = false);

    void beginFrame();

    // What the feeding side has given for the coming frame, before
    // beginFrame takes it in (a recording of play reads these).
    struct TouchEvent {
        enum Kind { Begin, Move, End, Cancel };
        int finger;
        glm::vec2 p;
        Kind kind;
    };
    bool keyFed(Key k) const { return raw_[idx(k)]; }
    glm::vec2 gamepadAxes() const { return {padH_, padV_}; }
    float scrollFed() const { return scrollPending_; }
    const std::vector<TouchEvent>& touchesFed() const { return pending_; }

private:
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t N = static_cast<std::size_t>(Key::Count);
    std::array<bool, N> raw_{}, held_{}, down_{}, up_{}, tapRelease_{};
    std::array<int, N> taps_{};  // taps not yet played out, one down-up each
    float overrideH_ = 0, overrideV_ = 0, padH_ = 0, padV_ = 0, scroll_ = 0, scrollPending_ = 0;
    bool hasOverrideH_ = false, hasOverrideV_ = false;
    glm::vec2 mouse_{0.f};
    std::array<bool, 3> mouseRaw_{}, mouseHeld_{}, mouseDown_{}, mouseUp_{};
    std::vector<TouchEvent> pending_;
    std::vector<Touch> touches_;
    bool multiTouch_ = true;
    bool focused_ = true, focusedRaw_ = true;
    std::vector<const void*> holders_;
};

}  // namespace engine
