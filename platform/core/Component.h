#pragma once
// A behaviour attached to a scene object. The engine calls the hooks below;
// each says when it runs.
//
//   onCreate       once, when the component first exists on an active object
//                  (objects built by a scene builder or a template: after the
//                  builder has finished, so configured fields are in place)
//   onEnable       each time it becomes enabled on an active object
//   onDisable      each time it stops being so (also before removal)
//   onFirstFrame   once, before its first onFrame
//   onFrame        every frame while enabled on an active object
//   onBeforeDraw   just before a frame is drawn (never in runs that draw
//                  nothing): looks only, nothing game logic reads
//   onPhysicsStep  every fixed step (0.02 s of scaled time), before the world steps
//   onContactBegin / onContactStay / onContactEnd   solid contacts, after the step
//   onTriggerEnter / onTriggerExit                  trigger volumes, after the step
//   onRemoved      once, when its object is removed (or the scene unloads)
//   onApplicationPause  the application went to the background or came back
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
class StateWriter;
struct Sequence;

// What a solid contact reports to each side.
struct Contact {
    GameObject* other = nullptr;
    Collider* otherCollider = nullptr;
    Collider* ownCollider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // pointing from the other object towards this one
    glm::vec3 relativeVelocity{0.f};
};

// The frame-loop hooks a component type overrides; the loop visits a
// component only for those. onFirstFrame's list also holds components with
// the other hooks, since their first frame starts them.
enum HookBits : std::uint8_t {
    kHookPhysicsStep = 1,
    kHookFirstFrame = 2,
    kHookFrame = 4,
    kHookBeforeDraw = 8,
    kAllHooks = 15,
};

class Component {
public:
    using Operation = std::function<void(const Value&)>;

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool removed() const { return removed_; }

    // Named operations: what delayed calls, tweens and messages call.
    bool hasOperation(std::string_view name) const;
    bool callOperation(std::string_view name, const Value& arg = {});

    // Delayed calls of a named operation of this component, on the scaled
    // clock unless unscaled is asked for.
    void invoke(std::string_view name, float delay, bool unscaled = false);
    void invokeRepeating(std::string_view name, float firstDelay, float interval, bool unscaled = false);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    // Timed sequences; they end with the object, or when it is deactivated.
    void startSequence(Sequence sequence);
    void stopSequences();

    // The name under which `dump state` lists this component; null: not listed.
    virtual const char* stateName() const { return nullptr; }
    virtual void writeState(StateWriter&) const {}

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onBeforeDraw() {}
    virtual void onPhysicsStep() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onRemoved() {}
    // The application went to the background (true) or came back (false).
    virtual void onApplicationPause(bool /*paused*/) {}

protected:
    void bindOperation(std::string name, Operation op);
    // Binds a member function taking nothing or one argument held by Value.
    template <class T, class Arg>
    void bind(std::string name, void (T::*fn)(Arg)) {
        using A = std::decay_t<Arg>;
        T* self = static_cast<T*>(this);
        bindOperation(std::move(name), [self, fn](const Value& v) {
            if (auto* a = std::get_if<A>(&v)) (self->*fn)(*a);
            else if constexpr (std::is_same_v<A, float>) {
                if (auto* i = std::get_if<int>(&v)) (self->*fn)(static_cast<float>(*i));
                else (self->*fn)(A{});
            } else (self->*fn)(A{});
        });
    }
    template <class T>
    void bind(std::string name, void (T::*fn)()) {
        T* self = static_cast<T*>(this);
        bindOperation(std::move(name), [self, fn](const Value&) { (self->*fn)(); });
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool liveEnabled_ = false;  // onEnable ran and onDisable has not
    std::uint8_t hooks_ = kAllHooks;  // HookBits this type overrides
    std::uint8_t listed_ = 0;         // HookBits whose lists hold it now
    std::uint64_t order_ = 0;         // when it was attached: the frame loop's order
    int pendingInvokes_ = 0;
    int runningSequences_ = 0;
    std::vector<std::pair<std::string, std::shared_ptr<Operation>>> operations_;
};

}  // namespace engine
