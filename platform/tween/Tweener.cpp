/*
 * Runs a flat list of tweens off the engine's clocks. The starting calls all go through add(),
 * which stores a record; begin() captures the start value once the delay is over, advance() turns
 * clock time into progress, apply() writes the transform and notify() sends the message. Ending a
 * tween only marks its record dead, and animate() erases dead records after its loop, so an index
 * stays good while callbacks run. Callbacks may start tweens and so reallocate the list: after a
 * message is sent, go back to tweens_[index] and never reuse an earlier reference.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Frame times are floats summed into a double clock: 50 frames of 0.02f fall
// short of 1 s by a hair. Ends within this much count as reached.
constexpr double kSlack = 1e-5;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A duration that becomes 0 makes the tween end as soon as it starts, and a delay that becomes 0
// makes it start within the call.
float sane(float seconds, const char* what, const GameObject& object) {
    if (std::isfinite(seconds)) return seconds;
    log::error(std::string("Tween of \"") + object.name() + "\": " + what + " is not a number; using 0");
    return 0;
}

// Giving x and z but no y makes 1 + 4 = 5. The mask tells a missing axis from one given as 0,
// since given() turns both into 0.
std::uint8_t axisMask(const std::optional<float>& x, const std::optional<float>& y, const std::optional<float>& z) {
    return static_cast<std::uint8_t>((x ? 1 : 0) | (y ? 2 : 0) | (z ? 4 : 0));
}

glm::vec3 given(const std::optional<float>& x, const std::optional<float>& y, const std::optional<float>& z) {
    return {x.value_or(0.f), y.value_or(0.f), z.value_or(0.f)};
}

}  // namespace

// ----- starting

int Tweener::valueTo(GameObject& object, float from, float to, TweenArgs args) {
    return add(object, Kind::Value, {from, 0, 0}, {to, 0, 0}, 0, args);
}

int Tweener::valueTo(GameObject& object, glm::vec2 from, glm::vec2 to, TweenArgs args) {
    return add(object, Kind::Value2, {from, 0}, {to, 0}, 0, args);
}

int Tweener::scaleTo(GameObject& object, std::optional<float> x, std::optional<float> y, std::optional<float> z,
                     TweenArgs args) {
    return add(object, Kind::Scale, {}, given(x, y, z), axisMask(x, y, z), args);
}

int Tweener::scaleTo(GameObject& object, glm::vec3 scale, TweenArgs args) {
    return add(object, Kind::Scale, {}, scale, 7, args);
}

int Tweener::moveTo(GameObject& object, std::optional<float> x, std::optional<float> y, std::optional<float> z,
                    TweenArgs args) {
    return add(object, Kind::Move, {}, given(x, y, z), axisMask(x, y, z), args);
}

int Tweener::moveTo(GameObject& object, glm::vec3 position, TweenArgs args) {
    return add(object, Kind::Move, {}, position, 7, args);
}

int Tweener::punchScale(GameObject& object, glm::vec3 amount, TweenArgs args) {
    return add(object, Kind::Punch, {}, amount, 7, args);
}

int Tweener::shakeRotation(GameObject& object, glm::vec3 amount, TweenArgs args) {
    return add(object, Kind::Shake, {}, amount, 7, args);
}

int Tweener::add(GameObject& object, Kind kind, glm::vec3 from, glm::vec3 to, std::uint8_t axes, TweenArgs& args) {
    if (object.removed()) return 0;
    if (!finite(from) || !finite(to)) {
        log::error("Tween of \"" + object.name() + "\": a target value is not a number; not started");
        return 0;
    }
    engine_ = &object.engine();
    const float duration = sane(args.duration, "the duration", object);
    const float delay = std::max(0.f, sane(args.delay, "the delay", object));
    // Must come before begin() below: a replaced punch or shake is first put back at rest, so the
    // new one captures the rest pose and not a point in mid-swing.
    if (kind != Kind::Value && kind != Kind::Value2) replace(object.id(), kind);

    Tween t;
    t.id = nextId_++;
    t.kind = kind;
    t.ease = args.ease;
    t.loop = args.loop;
    t.local = args.local;
    t.unscaled = args.unscaled;
    t.axes = axes;
    t.objectId = object.id();
    t.duration = duration;
    const Time& time = engine_->time();
    t.startAt = (args.unscaled ? time.unscaledTime() : time.time()) + delay;
    t.object = &object;
    // Remembers that no target was given. An empty updateTarget could later also mean a receiver
    // that has gone, and that message must not go to the tweened object instead.
    t.updateSelf = args.updateTarget == nullptr;
    t.completeSelf = args.completeTarget == nullptr;
    t.updateTarget = args.updateTarget;
    t.completeTarget = args.completeTarget;
    t.from = from;
    t.to = to;
    t.onUpdate = intern(args.onUpdate);
    t.onComplete = intern(args.onComplete);
    const int id = t.id;
    tweens_.push_back(std::move(t));
    ++live_;

    if (delay <= kSlack) {
        const std::size_t index = tweens_.size() - 1;
        begin(tweens_[index], object);
        // Nothing to wait for: a zero duration lands now, not a frame later.
        if (duration <= 0) advance(index, time.time(), time.unscaledTime());
    }
    return id;
}

// The set keeps its strings at fixed addresses when it grows, and nothing erases from it, so the
// pointer holds as long as the tweener does.
const std::string* Tweener::intern(const std::string& name) {
    if (name.empty()) return nullptr;
    return &*names_.insert(name).first;
}

void Tweener::replace(unsigned objectId, Kind kind) {
    for (auto& t : tweens_) {
        if (t.dead || t.objectId != objectId || t.kind != kind) continue;
        // A tween still waiting has captured nothing, so there is no rest pose to put back.
        if (t.started)
            if (GameObject* o = t.object.get()) {
                if (kind == Kind::Punch) o->transform().setLocalScale(t.from);
                if (kind == Kind::Shake) {
                    if (t.local)
                        o->transform().setLocalRotation(t.rest);
                    else
                        o->transform().setRotation(t.rest);
                }
            }
        kill(t);
    }
}

void Tweener::begin(Tween& t, GameObject& object) {
    t.started = true;
    const Transform& tr = object.transform();
    glm::vec3 now{0.f};
    switch (t.kind) {
        case Kind::Value:
        case Kind::Value2: return;
        case Kind::Scale: now = tr.localScale(); break;
        case Kind::Move: now = t.local ? tr.localPosition() : tr.position(); break;
        case Kind::Punch: t.from = tr.localScale(); return;
        case Kind::Shake: t.rest = t.local ? tr.localRotation() : tr.rotation(); return;
    }
    t.from = now;
    // An axis that was not given gets its current value as target: from scale (1, 2, 3), asking
    // only for x = 5 gives (5, 2, 3).
    for (int axis = 0; axis < 3; ++axis)
        if (!(t.axes & (1 << axis))) t.to[axis] = now[axis];
}

// ----- stopping and asking

void Tweener::kill(Tween& t) {
    // Keeps live_ right when the same tween is ended twice; the counter is unsigned and would wrap
    // below zero.
    if (t.dead) return;
    t.dead = true;
    --live_;
    garbage_ = true;
}

void Tweener::stop(GameObject& object) {
    for (auto& t : tweens_)
        if (!t.dead && t.objectId == object.id()) kill(t);
}

void Tweener::stop(int id) {
    for (auto& t : tweens_)
        if (!t.dead && t.id == id) kill(t);
}

bool Tweener::isTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return !t.dead && t.objectId == object.id(); });
}

bool Tweener::isRunning(int id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return !t.dead && t.id == id; });
}

// ----- the frame

void Tweener::animate(float, float) {
    if (tweens_.empty() || !engine_) return;
    const Time& time = engine_->time();
    const double scaledNow = time.time(), unscaledNow = time.unscaledTime();
    // By index and re-reading the size: callbacks may start tweens, which
    // then take their first step in this same pass.
    for (std::size_t i = 0; i < tweens_.size(); ++i) advance(i, scaledNow, unscaledNow);
    if (garbage_) {
        // Order kept: among tweens on the same value the newest writes last.
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                      tweens_.end());
        garbage_ = false;
    }
}

void Tweener::advance(std::size_t index, double scaledNow, double unscaledNow) {
    Tween& t = tweens_[index];
    if (t.dead) return;
    GameObject* object = t.object.get();
    if (!object) {
        kill(t);
        return;
    }
    const double now = t.unscaled ? unscaledNow : scaledNow;
    if (!t.started) {
        if (now < t.startAt - kSlack) return;
        begin(t, *object);
    }
    // Counted from the planned start, so a late frame is caught up: start due at 1.0, frame at
    // 1.05, elapsed 0.05. The max covers a start let in early by kSlack, which would give a small
    // negative.
    const double elapsed = std::max(0.0, now - t.startAt);
    const double d = t.duration;
    float progress = 1;
    bool finished = false;
    if (d <= 0) {
        finished = true;  // even a looping one: there is nothing to repeat
    } else if (t.loop == Loop::Loop) {
        progress = static_cast<float>(std::fmod(elapsed, d) / d);
    } else if (t.loop == Loop::PingPong) {
        // One cycle is there and back, 2 * d long: with d = 2, an elapsed time of 3 is past the
        // turn and gives 2 - 1.5 = 0.5.
        const double phase = std::fmod(elapsed, 2 * d);
        progress = static_cast<float>(phase <= d ? phase / d : 2 - phase / d);
    } else if (elapsed >= d - kSlack) {
        // progress stays at its initial 1, so the last step lands on the end value even when the
        // frame overshoots.
        finished = true;
    } else {
        progress = static_cast<float>(elapsed / d);
    }
    apply(index, *object, progress, finished);
}

// A xorshift generator; its state must not be zero, or it would stay zero for good. The top 24
// bits fit a float exactly and map 0 to -1 and the largest value to just under 1.
glm::vec3 Tweener::jitter() {
    auto next = [this] {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<float>(noise_ >> 8) * (2.f / 16777216.f) - 1.f;
    };
    float x = next(), y = next(), z = next();
    return {x, y, z};
}

void Tweener::apply(std::size_t index, GameObject& object, float p, bool finished) {
    Tween& t = tweens_[index];
    Transform& tr = object.transform();
    auto eased = [&](Ease e, glm::vec3 a, glm::vec3 b) {
        return glm::vec3(ease(e, a.x, b.x, p), ease(e, a.y, b.y, p), ease(e, a.z, b.z, p));
    };
    Value value;
    switch (t.kind) {
        case Kind::Value: value = Value(std::in_place_type<float>, ease(t.ease, t.from.x, t.to.x, p)); break;
        case Kind::Value2:
            value = glm::vec2(ease(t.ease, t.from.x, t.to.x, p), ease(t.ease, t.from.y, t.to.y, p));
            break;
        case Kind::Scale: {
            glm::vec3 s = eased(t.ease, t.from, t.to);
            tr.setLocalScale(s);
            value = s;
            break;
        }
        case Kind::Move: {
            glm::vec3 pos = eased(t.ease, t.from, t.to);
            if (t.local)
                tr.setLocalPosition(pos);
            else
                tr.setPosition(pos);
            value = pos;
            break;
        }
        case Kind::Punch: {
            // For a punch, t.to is an offset and not a target. The curve brings it back to 0 at
            // progress 1, which leaves the scale at t.from.
            glm::vec3 s = t.from + eased(Ease::punch, glm::vec3(0.f), t.to);
            tr.setLocalScale(s);
            value = s;
            break;
        }
        case Kind::Shake: {
            glm::quat q = t.rest;
            if (!finished) {
                // Fades from 1 to 0: with a linear ease at p = 0.25 and an amount of 10 degrees,
                // the angles stay within 7.5. Each wobble is applied to the rest rotation, not to
                // the last frame's, so nothing builds up.
                const float left = 1 - ease(t.ease, 0, 1, p);
                const glm::quat wobble = Transform::fromEuler(t.to * left * jitter());
                // On the right the wobble turns about the object's own resting axes, on the left
                // about the world's.
                q = t.local ? t.rest * wobble : wobble * t.rest;
            }
            if (t.local)
                tr.setLocalRotation(q);
            else
                tr.setRotation(q);
            value = t.local ? tr.localEulerAngles() : tr.eulerAngles();
            break;
        }
    }

    notify(index, object, false, value);
    // The update may have stopped or replaced this tween, or removed its object.
    if (!finished || tweens_[index].dead) return;
    // Dead before the completion goes out, so a handler sees isRunning() as false and can start
    // the same kind again without replace() touching this one.
    kill(tweens_[index]);
    // Reached by a looping tween only when its duration is zero or negative.
    if (tweens_[index].loop != Loop::None) return;
    if (GameObject* still = tweens_[index].object.get()) notify(index, *still, true, Value{});
}

void Tweener::notify(std::size_t index, GameObject& object, bool completion, const Value& value) {
    const Tween& t = tweens_[index];
    const std::string* name = completion ? t.onComplete : t.onUpdate;
    if (!name) return;
    GameObject* target = (completion ? t.completeSelf : t.updateSelf)
                             ? &object
                             : (completion ? t.completeTarget : t.updateTarget).get();
    if (!target) return;  // the receiver is gone; the tween itself carries on
    // After the send t may dangle, as the receiver can start tweens; name is still good because it
    // points into names_.
    if (target->sendMessage(*name, value)) return;
    // Once per tween: an update would otherwise say it every frame.
    Tween& again = tweens_[index];
    bool& warned = completion ? again.warnedComplete : again.warnedUpdate;
    if (warned) return;
    warned = true;
    log::error("Tween of \"" + object.name() + "\": \"" + target->name() + "\" has no operation \"" + *name + "\"");
}

}  // namespace engine
