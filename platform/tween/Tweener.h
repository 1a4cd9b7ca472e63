#pragma once
// Tweens: values, scale, position, punch-scale and rotation shake eased over
// time, advanced once a frame in the systems' animate pass. A program adds
// the system with engine.addSystem<engine::Tweener>().
//
// Rules every kind follows:
//   - The delay and the progress run on the scaled clock (a time scale of 0
//     holds them) unless `unscaled` is set. Both count from the moment the
//     tween is made, as a delayed call does; one made during a frame takes its
//     first step (progress 0) in that frame's animate pass.
//   - A tween starts when its delay has passed; scale, move, punch and shake
//     take the object's current value at that moment as their start. With no
//     delay that moment is the call itself.
//   - A zero or negative duration ends at once when the tween starts: one
//     update with the end value, then the completion.
//   - Named callbacks go by GameObject::sendMessage to their target: update
//     every frame with the current value (float or vec2 for value tweens, the
//     new vec3 scale, position or Euler angles for the others), completion
//     once at the end. Looping tweens never complete.
//   - Starting a scale, move, punch or shake tween replaces the one of the same
//     kind on that object, running or still waiting; a replaced punch or shake
//     first puts the object back at rest. Value tweens run side by side.
//   - A tween whose object is removed ends silently. Tweens keep running on
//     inactive objects.
//   - stop() ends tweens where they are, without completion.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"
#include "platform/tween/Ease.h"

namespace engine {

struct TweenArgs {
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::easeOutExpo;
    Loop loop = Loop::None;
    bool local = false;     // move and shake: local coordinates instead of world (scale is always local)
    bool unscaled = false;  // real time: runs while the game is paused
    std::string onUpdate;
    std::string onComplete;
    GameObject* updateTarget = nullptr;    // null: the tweened object
    GameObject* completeTarget = nullptr;  // null: the tweened object
};

class Tweener : public EngineSystem {
public:
    // The engine's tweener, or null when the program added none.
    static Tweener* of(Engine& engine) { return engine.system<Tweener>(); }

    // Each returns the tween's id (above 0), or 0 when nothing was started
    // (a removed object, a value that is not a number).
    int valueTo(GameObject& object, float from, float to, TweenArgs args = {});
    int valueTo(GameObject& object, glm::vec2 from, glm::vec2 to, TweenArgs args = {});
    // Local scale towards the given axes; the others keep their value.
    int scaleTo(GameObject& object, std::optional<float> x, std::optional<float> y, std::optional<float> z,
                TweenArgs args = {});
    int scaleTo(GameObject& object, glm::vec3 scale, TweenArgs args = {});
    // Position towards the given axes, world unless args.local.
    int moveTo(GameObject& object, std::optional<float> x, std::optional<float> y, std::optional<float> z,
               TweenArgs args = {});
    int moveTo(GameObject& object, glm::vec3 position, TweenArgs args = {});
    // The local scale swings out by up to amount per axis and settles back.
    // The ease of args is not used: a punch has its own curve.
    int punchScale(GameObject& object, glm::vec3 amount, TweenArgs args = {});
    // The rotation jitters by up to amount degrees per axis, dying away along
    // args.ease, and ends exactly where it started.
    int shakeRotation(GameObject& object, glm::vec3 amount, TweenArgs args = {});

    void stop(GameObject& object);  // every tween of the object
    void stop(int id);
    bool isTweening(const GameObject& object) const;
    bool isRunning(int id) const;
    std::size_t count() const { return live_; }  // running and waiting

    void animate(float dt, float unscaledDt) override;

private:
    enum class Kind : std::uint8_t { Value, Value2, Scale, Move, Punch, Shake };
    struct Tween {
        int id = 0;
        Kind kind = Kind::Value;
        Ease ease = Ease::linear;
        Loop loop = Loop::None;
        bool local = false;
        bool unscaled = false;
        bool started = false;
        bool dead = false;
        bool updateSelf = true;
        bool completeSelf = true;
        bool warnedUpdate = false;
        bool warnedComplete = false;
        std::uint8_t axes = 0;  // scale and move: bit per given axis
        unsigned objectId = 0;
        float duration = 0;
        double startAt = 0;  // clock reading when the delay ends
        ObjectRef object, updateTarget, completeTarget;
        glm::vec3 from{0.f}, to{0.f};  // value: x (x, y); scale, move: start, target; punch, shake: rest, amount
        glm::quat rest{1.f, 0.f, 0.f, 0.f};  // shake: rotation at rest
        const std::string* onUpdate = nullptr;  // into names_; null: no callback
        const std::string* onComplete = nullptr;
    };

    int add(GameObject& object, Kind kind, glm::vec3 from, glm::vec3 to, std::uint8_t axes, TweenArgs& args);
    void replace(unsigned objectId, Kind kind);
    void begin(Tween& t, GameObject& object);
    void advance(std::size_t index, double scaledNow, double unscaledNow);
    void apply(std::size_t index, GameObject& object, float progress, bool finished);
    void notify(std::size_t index, GameObject& object, bool completion, const Value& value);
    void kill(Tween& t);
    const std::string* intern(const std::string& name);
    glm::vec3 jitter();

    std::vector<Tween> tweens_;
    // Callback names live here so a callback that starts tweens (and grows
    // tweens_) cannot pull the name from under the message being sent.
    std::unordered_set<std::string> names_;
    Engine* engine_ = nullptr;
    std::size_t live_ = 0;
    bool garbage_ = false;
    int nextId_ = 1;
    std::uint32_t noise_ = 0x9E3779B9u;  // shake jitter, seeded the same every run
};

}  // namespace engine
