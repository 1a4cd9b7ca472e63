/*
 * Keeps the tree of scene objects and the components they own, and tells the engine when either
 * starts or stops running. Switching an object or moving it to another parent follows one path:
 * the links or flag change, refreshActive settles the cached activity of the whole subtree, and
 * only then does activationChanged run the components' hooks. Hooks therefore see a finished
 * state. Parent and child links are plain pointers, while components are owned by their object.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Check.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

// transform_ is built before parent_, children_ and components_, which are declared after it, so
// its constructor may keep this reference but must not read them.
GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), id_(0), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::refreshActive() {
    const bool now = active_ && !removed_ && (!parent_ || parent_->activeInHierarchy_);
    // Descendants depend on this object only through this one value, so if it is unchanged the
    // walk can stop here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_) engine_.refreshHooks(*c);
    for (GameObject* child : children_) child->refreshActive();
}

void GameObject::setActive(bool on) {
    // A removed object can't be switched back on. Under an inactive parent only the own flag
    // changes: before and after are both false, so no hooks run.
    if (active_ == on || removed_) return;
    bool before = activeInHierarchy();
    active_ = on;
    refreshActive();
    bool after = activeInHierarchy();
    if (before != after) activationChanged(after);
}

void GameObject::activationChanged(bool nowActive) {
    // Parents first on the way in, children first on the way out.
    if (nowActive) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Checked on every pass, because a hook of an earlier component may have switched this
            // object off. Indexing also survives components being added meanwhile.
            if (c->removed_ || !activeInHierarchy()) continue;
            if (!c->created_) {
                if (!engine_.building()) engine_.runCreate(*c);
            } else if (c->enabled_) {
                engine_.runEnable(*c);
            }
        }
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i]->active_ && activeInHierarchy()) children_[i]->activationChanged(true);
    } else {
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i]->active_) children_[i]->activationChanged(false);
        for (auto& c : components_) {
            if (c->removed_) continue;
            engine_.runDisable(*c);
            engine_.scheduler().stopSequences(*c);
        }
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Walks up from the new parent; meeting this object on the way would close a loop and make
    // every recursive walk endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (!APEX_CHECK(p != this, "setParent: " + name_ + " cannot become a child of its own descendant")) return;
    // Read before relinking, while the world pose still comes from the old parent.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();
    bool before = activeInHierarchy();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshActive();
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.f);
        // Divides by the parent's size and carries its sign separately: world 2 under parent -4
        // gives 2 / 4 * -1 = -0.5. A parent axis of 0 gives 0, not infinity.
        transform_.setLocalScale(scale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps));
    } else {
        transform_.setLocalPosition(transform_.localPosition());
    }
    bool after = activeInHierarchy();
    if (before != after) activationChanged(after);
}

GameObject* GameObject::child(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

GameObject* GameObject::findDescendant(std::string_view name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name) return c;
        if (GameObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after this object is taken out, so with three siblings an index of 9 becomes 2, the
    // last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    // Owner and hook mask are set before componentAttached, so the engine receives a component
    // that already knows both.
    c->object_ = this;
    c->hooks_ = hooks;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_.componentAttached(ref);
}

bool GameObject::sendMessage(std::string_view operation, const Value& arg) {
    bool any = false;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->callOperation(operation, arg)) any = true;
    return any;
}

}  // namespace engine
