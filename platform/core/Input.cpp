/*
 * Keys, mouse buttons, scroll, focus and touches are first stored as fed, in raw fields or in
 * pending_. beginFrame compares them with the last frame's state to find the edges, so it runs
 * once a frame after the feeding; a second call would end the down edges before anyone read them.
 * Axes are worked out on request from the driver's value, the held keys and the gamepad. While
 * holders_ is not empty, axis gives 0.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace engine {

// The name is lower-cased first, so "Escape" and "escape" both match. For an unknown name out
// keeps its old value.
bool keyFromName(std::string_view name, Key& out) {
    std::string n(name);
    // tolower takes an unsigned char value; a negative char would be undefined behaviour.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, Key> table[] = {
        {"space", Key::Space}, {"escape", Key::Back}, {"back", Key::Back}, {"t", Key::T}, {"h", Key::H},
        {"p", Key::P}, {"up", Key::Up}, {"down", Key::Down}, {"left", Key::Left}, {"right", Key::Right},
        {"w", Key::W}, {"a", Key::A}, {"s", Key::S}, {"d", Key::D}, {"return", Key::Return},
        {"enter", Key::Return}, {"f11", Key::F11}, {"m", Key::M}, {"r", Key::R}, {"tab", Key::Tab},
        {"f3", Key::F3}, {"f4", Key::F4}, {"q", Key::Q}, {"e", Key::E},
    };
    for (auto& [text, key] : table)
        if (n == text) {
            out = key;
            return true;
        }
    return false;
}

void Input::holdKeys(const void* holder) {
    // Null and repeated holders are ignored, so one releaseKeys undoes any number of holds by the
    // same page.
    if (holder && std::find(holders_.begin(), holders_.end(), holder) == holders_.end()) holders_.push_back(holder);
}

void Input::releaseKeys(const void* holder) {
    auto it = std::find(holders_.begin(), holders_.end(), holder);
    // An unknown holder returns before the edges are cleared, so a stray call does not swallow a
    // key press.
    if (it == holders_.end()) return;
    holders_.erase(it);
    // held_ stays as it is: a key still pressed reads as held afterwards but gives no new down
    // edge.
    down_.fill(false);
    up_.fill(false);
}

const char* keyName(Key k) {
    // In the order of the enum.
    static const char* const names[] = {"Space", "Escape", "T", "H", "P",   "Up", "Down", "Left", "Right", "W",  "A",
                                        "S",     "D",      "Return", "F11", "M", "R", "Tab", "F3", "F4", "Q", "E"};
    // Catches a key added without a name, but not two names in the wrong order.
    static_assert(std::size(names) == static_cast<std::size_t>(Key::Count));
    const auto i = static_cast<std::size_t>(k);
    return i < std::size(names) ? names[i] : "?";
}

float Input::axis(std::string_view name) const {
    if (!holders_.empty()) return 0;
    // Opposite keys cancel out. With Left and D held the sum is 0, so pick goes on to the gamepad,
    // and a padH_ of 0.4 gives 0.4.
    auto keys = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
        float v = 0;
        if (key(pos1) || key(pos2)) v += 1;
        if (key(neg1) || key(neg2)) v -= 1;
        return v;
    };
    auto pick = [](float driver, bool hasDriver, float k, float pad) {
        // A driver value of 0 counts as no value, so setting the override to 0 hands the axis back
        // to keys and gamepad.
        if (hasDriver && driver != 0) return driver;
        if (k != 0) return k;
        return pad;
    };
    if (name == "Horizontal")
        return std::clamp(pick(overrideH_, hasOverrideH_, keys(Key::Left, Key::A, Key::Right, Key::D), padH_), -1.f, 1.f);
    if (name == "Vertical")
        return std::clamp(pick(overrideV_, hasOverrideV_, keys(Key::Down, Key::S, Key::Up, Key::W), padV_), -1.f, 1.f);
    if (name == "Mouse ScrollWheel") return scroll_;
    return 0;
}

void Input::setAxisOverride(std::string_view name, float value) {
    if (name == "Horizontal") {
        overrideH_ = value;
        hasOverrideH_ = true;
    } else if (name == "Vertical") {
        overrideV_ = value;
        hasOverrideV_ = true;
    }
}

void Input::touchBegin(int f, glm::vec2 p) { pending_.push_back({f, p, TouchEvent::Begin}); }
void Input::touchMove(int f, glm::vec2 p) { pending_.push_back({f, p, TouchEvent::Move}); }
void Input::touchEnd(int f, glm::vec2 p, bool cancelled) { pending_.push_back({f, p, cancelled ? TouchEvent::Cancel : TouchEvent::End}); }

void Input::beginFrame() {
    focused_ = focusedRaw_;
    for (std::size_t i = 0; i < N; ++i) {
        bool now = raw_[i];
        // Two quick taps on a released key play out as down, up, down, up over four frames. A tap
        // waits while the key is held, since it could show no down edge then.
        if (tapRelease_[i]) {
            // The frame after a tap lets go of the key.
            tapRelease_[i] = false;
        } else if (taps_[i] > 0 && !held_[i]) {
            --taps_[i];
            now = true;
            tapRelease_[i] = true;
        }
        // held_ still has the last frame's value here, so it must be updated after both edges.
        down_[i] = now && !held_[i];
        up_[i] = !now && held_[i];
        held_[i] = now;
    }
    for (int b = 0; b < 3; ++b) {
        mouseDown_[b] = mouseRaw_[b] && !mouseHeld_[b];
        mouseUp_[b] = !mouseRaw_[b] && mouseHeld_[b];
        mouseHeld_[b] = mouseRaw_[b];
    }
    scroll_ = scrollPending_;
    scrollPending_ = 0;

    // Touches that ended last frame leave; the rest rest until they move.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (const auto& e : pending_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
        if (e.kind == TouchEvent::Begin) {
            // With multi-touch off a second finger is skipped here; its later moves and end find
            // no touch and are skipped too.
            if (!multiTouch_ && !touches_.empty() && it == touches_.end()) continue;
            if (it == touches_.end()) touches_.push_back(Touch{e.finger, e.p, {0, 0}, TouchPhase::Began});
            else *it = Touch{e.finger, e.p, {0, 0}, TouchPhase::Began};
        } else if (it != touches_.end()) {
            // Several moves in one frame add up: x going from 10 to 14 to 20 gives a delta of 10.
            // The delta needs the old position, so it comes first.
            it->deltaPosition += e.p - it->position;
            it->position = e.p;
            // A finger that lands and moves within one frame still reports Began, so readers do
            // not miss the start.
            if (e.kind == TouchEvent::Move && it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            if (e.kind == TouchEvent::End) it->phase = TouchPhase::Ended;
            if (e.kind == TouchEvent::Cancel) it->phase = TouchPhase::Cancelled;
        }
    }
    pending_.clear();
}

}  // namespace engine
