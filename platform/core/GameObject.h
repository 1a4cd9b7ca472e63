#pragma once
// A scene object: name, tag, layer, own active flag, parent and ordered
// children, a transform and its components. Objects belong to the engine's
// world; a scene load removes all but the survivors.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class Engine;

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return engine_; }
    unsigned id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool removed() const { return removed_; }
    bool keptOnLoad() const { return keepOnLoad_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents; keepWorld keeps the world position, rotation and scale.
    void setParent(GameObject* parent, bool keepWorld = true);
    GameObject* child(std::string_view name) const;        // direct child
    GameObject* findDescendant(std::string_view name) const;  // depth-first, self excluded
    int siblingIndex() const;
    // Moves this object to that place among its siblings (clamped); earlier
    // siblings are drawn first and hit last.
    void setSiblingIndex(int index);

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), hookMask<T>());
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        appendComponents(out);
        return out;
    }
    // Adds this object's components of type T to out, without a list of its own.
    template <class T>
    void appendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Self first, then descendants depth-first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component that has it; false when none did.
    bool sendMessage(std::string_view operation, const Value& arg = {});

private:
    friend class Engine;
    // Whether T (or a class between it and Component) redeclares a hook. A
    // hook that cannot be named from here is redeclared, so counts as one.
    template <class T>
    static constexpr std::uint8_t hookMask() {
        using Hook = void (Component::*)();
        constexpr bool physics = [] {
            if constexpr (requires { &T::onPhysicsStep; }) return !std::is_same_v<decltype(&T::onPhysicsStep), Hook>;
            else return true;
        }();
        constexpr bool first = [] {
            if constexpr (requires { &T::onFirstFrame; }) return !std::is_same_v<decltype(&T::onFirstFrame), Hook>;
            else return true;
        }();
        constexpr bool frame = [] {
            if constexpr (requires { &T::onFrame; }) return !std::is_same_v<decltype(&T::onFrame), Hook>;
            else return true;
        }();
        constexpr bool draw = [] {
            if constexpr (requires { &T::onBeforeDraw; }) return !std::is_same_v<decltype(&T::onBeforeDraw), Hook>;
            else return true;
        }();
        return static_cast<std::uint8_t>((physics ? kHookPhysicsStep : 0) | (frame ? kHookFrame : 0) |
                                         (draw ? kHookBeforeDraw : 0) |
                                         (physics || first || frame || draw ? kHookFirstFrame : 0));
    }
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        appendComponents(out);
        for (GameObject* c : children_) c->collect<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c, std::uint8_t hooks);
    void activationChanged(bool nowActive);
    // Brings the kept activeInHierarchy of this subtree up to date after an
    // own flag or the parent changed.
    void refreshActive();

    Engine& engine_;
    unsigned id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool removed_ = false;
    bool keepOnLoad_ = false;
    bool activeInHierarchy_ = true;  // active_ and not removed here and in every ancestor
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
